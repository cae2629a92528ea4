/*
 * Builds a placeholder page: a white rounded card holding a title and a word-wrapped text, inset
 * in the window, with its colours set by a style sheet.
 */
#include "app/pending_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace somnexa::app {

PendingPage::PendingPage(gui::AppContext& context, const QString& formName, const QString& title,
                                 const QString& text, QWidget* parent)
    : gui::TranslatedWindow(context, formName, parent) {
    setAttribute(Qt::WA_StyledBackground, true);
    // The %1 receives formName, so the background rule also matches a widget whose object name is
    // formName.
    setStyleSheet(QStringLiteral(
        "PendingPage, QWidget#%1 { background: #eef3f8; }"
        "#pnlCard { background: white; border: 1px solid #d3deea; border-radius: 10px; }"
        "#lblPageTitle { color: #1d4f82; font-size: 22px; font-weight: 600; }"
        "#lblPageText { color: #5a6f85; font-size: 14px; }").arg(formName));
    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("pnlCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    auto* heading = new QLabel(title, card);
    heading->setObjectName(QStringLiteral("lblPageTitle"));
    auto* body = new QLabel(text, card);
    body->setObjectName(QStringLiteral("lblPageText"));
    body->setWordWrap(true);
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(32, 28, 32, 28);
    cardLayout->setSpacing(12);
    cardLayout->addWidget(heading);
    cardLayout->addWidget(body);
    // The stretch keeps the title and text at the top of the card however tall the window grows.
    cardLayout->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 24);
    layout->addWidget(card);
}

}  // namespace somnexa::app
