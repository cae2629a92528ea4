// somnexa_make_skin OUTDIR GIFFILE: draws the skin pictures into
// OUTDIR/rcdata and OUTDIR/bitmap with the resource list OUTDIR/face.qrc
// (turned into face.rcc by rcc), and writes the loading animation GIFFILE.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

#include "loading_animation.h"
#include "skin_painter.h"
#include "view_pictures.h"

// Returns 2 on wrong usage and 1 when any folder or file cannot be written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: somnexa_make_skin OUTDIR GIFFILE\n");
        return 2;
    }
    // The offscreen platform lets the tool draw without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);  // fonts for the logo
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath creates OUTDIR itself along with each subfolder.
    if (!out.mkpath(QStringLiteral("rcdata")) || !out.mkpath(QStringLiteral("bitmap")) ||
        !out.mkpath(QStringLiteral("toolbar")) || !out.mkpath(QStringLiteral("icons"))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    QString qrc;
    QTextStream list(&qrc);
    list << "<RCC>\n  <qresource prefix=\"/\">\n";
    // save writes each picture as kind/name.png and lists that same relative path, which rcc
    // resolves against the qrc file's folder OUTDIR. It stops at the first picture that cannot be
    // saved.
    const auto save = [&](const QString& kind, const std::map<QString, QImage>& pictures) {
        for (const auto& [name, image] : pictures) {
            const QString file = kind + QLatin1Char('/') + name + QStringLiteral(".png");
            if (!image.save(out.filePath(file), "PNG")) return false;
            list << "    <file>" << file << "</file>\n";
        }
        return true;
    };
    if (!save(QStringLiteral("rcdata"), somnexa::skin::drawPngPictures()) ||
        !save(QStringLiteral("bitmap"), somnexa::skin::drawButtonPictures()) ||
        !save(QStringLiteral("toolbar"), somnexa::skin::drawToolbarPictures()) ||
        !save(QStringLiteral("icons"), somnexa::skin::drawIconPictures())) {
        std::fprintf(stderr, "cannot write the skin pictures\n");
        return 1;
    }
    list << "  </qresource>\n</RCC>\n";
    // Flushed so that qrc holds all the listed text before it is written out.
    list.flush();
    QFile qrcFile(out.filePath(QStringLiteral("face.qrc")));
    // This failure returns 1 without a message.
    if (!qrcFile.open(QIODevice::WriteOnly) || qrcFile.write(qrc.toUtf8()) < 0) return 1;
    qrcFile.close();
    QFile gif(QString::fromLocal8Bit(argv[2]));
    if (!gif.open(QIODevice::WriteOnly) || gif.write(somnexa::skin::drawLoadingGif()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
