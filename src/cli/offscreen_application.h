#pragma once
// Fonts and the PDF writer need a GUI application; the offscreen platform
// serves when no display is set.

#include <QGuiApplication>

#include <cstdlib>

namespace somnexa::cli {

class OffscreenApplication {
public:
    OffscreenApplication() {
        if (QGuiApplication::instance()) return;
        if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = new QGuiApplication(argc_, argv_);
    }
    ~OffscreenApplication() { delete app_; }
    OffscreenApplication(const OffscreenApplication&) = delete;
    OffscreenApplication& operator=(const OffscreenApplication&) = delete;

private:
    int argc_ = 1;
    char name_[13] = "somnexa-tool";
    char* argv_[2] = {name_, nullptr};
    QGuiApplication* app_ = nullptr;
};

}  // namespace somnexa::cli
