// Draws the scalable application icon at each size, for the build to compile
// into the client as its window icon:
//
//   draw_window_icon ICON.svg OUTPUT_FOLDER SIZE...
//
// writes OUTPUT_FOLDER/wexa-SIZE.argb32 for each size: the picture's pixels
// as QImage::Format_ARGB32_Premultiplied keeps them, row after row, in this
// machine's byte order. The client hands them to the window system as they
// are, with no image decoder to load.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 3) {
        std::fputs("usage: draw_window_icon ICON.svg OUTPUT_FOLDER SIZE...\n", stderr);
        return 2;
    }
    QSvgRenderer icon(arguments.at(0));
    if (!icon.isValid()) {
        std::fprintf(
            stderr, "draw_window_icon: %s is not a readable SVG picture\n", qPrintable(arguments.at(0)));
        return 1;
    }
    const QDir output(arguments.at(1));
    if (!output.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "draw_window_icon: cannot make %s\n", qPrintable(output.path()));
        return 1;
    }
    for (const QString& sizeText : arguments.mid(2)) {
        bool isNumber = false;
        const int side = sizeText.toInt(&isNumber);
        if (!isNumber || side <= 0 || side > 1024) {
            std::fprintf(stderr, "draw_window_icon: %s is not a size in pixels\n", qPrintable(sizeText));
            return 2;
        }
        QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        icon.render(&painter);
        painter.end();
        QFile file(output.filePath(QStringLiteral("wexa-%1.argb32").arg(side)));
        const auto pixels = QByteArrayView(picture.constBits(), picture.sizeInBytes());
        if (!file.open(QIODevice::WriteOnly) || file.write(pixels.data(), pixels.size()) != pixels.size()) {
            std::fprintf(stderr, "draw_window_icon: cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
