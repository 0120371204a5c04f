#include "render/bts_text.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>

#include "core/hex_address.h"

namespace {

// The built-in digits: 3 x 5 pixels, one row a byte, bit 2 the leftmost pixel.
constexpr int kDigitWidth = 3;
constexpr int kDigitHeight = 5;
constexpr std::array<std::array<uint8_t, kDigitHeight>, 16> kDigitRows = {{
    {7, 5, 5, 5, 7}, // 0
    {2, 6, 2, 2, 7}, // 1
    {7, 1, 7, 4, 7}, // 2
    {7, 1, 7, 1, 7}, // 3
    {5, 5, 7, 1, 1}, // 4
    {7, 4, 7, 1, 7}, // 5
    {7, 4, 7, 5, 7}, // 6
    {7, 1, 1, 1, 1}, // 7
    {7, 5, 7, 5, 7}, // 8
    {7, 5, 7, 1, 7}, // 9
    {2, 5, 7, 5, 5}, // A
    {6, 5, 6, 5, 6}, // B
    {3, 4, 4, 4, 3}, // C
    {6, 5, 5, 5, 6}, // D
    {7, 4, 7, 4, 7}, // E
    {7, 4, 7, 4, 4}, // F
}};

int DigitIndex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The built-in digits grow one step for every 5 points.
int DigitScale(int pointSize) {
    return std::max(1, (pointSize + 2) / 5);
}

void PrintBuiltIn(Bitmap32& canvas, int x, int y, int pointSize, std::string_view text, uint32_t colour) {
    const int scale = DigitScale(pointSize);
    int left = x;
    for (char c : text) {
        const int digit = DigitIndex(c);
        if (digit >= 0) {
            for (int row = 0; row < kDigitHeight; ++row)
                for (int column = 0; column < kDigitWidth; ++column) {
                    if (!(kDigitRows[static_cast<size_t>(digit)][static_cast<size_t>(row)] >>
                              (kDigitWidth - 1 - column) &
                          1))
                        continue;
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            canvas.SetPixel(left + column * scale + dx, y + row * scale + dy, colour);
                }
        }
        left += (kDigitWidth + 1) * scale;
    }
}

bool HasGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Points at the screen's 96 dots an inch, to whole pixels.
int PixelSizeOf(int pointSize) {
    return static_cast<int>(std::lround(pointSize * 96.0 / 72.0));
}

QFont TextFont(const std::string& face, int pointSize) {
    QFont font(QString::fromStdString(face));
    font.setPixelSize(std::max(1, PixelSizeOf(pointSize)));
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

bool PrintsHexDigits(const QString& family) {
    const QFontMetrics metrics(QFont(family, 12));
    for (char c : std::string_view("0123456789ABCDEF"))
        if (!metrics.inFont(QChar(c))) return false;
    return true;
}

// "Verdana", else the system's general face, else a common sans-serif face, else any face
// that has the digits; empty when there is none.
std::string ChooseFace() {
    const QStringList families = QFontDatabase::families();
    if (families.isEmpty()) return {};
    QStringList candidates{
        QString::fromLatin1(kBtsTextFace), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(),
        QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans")};
    candidates.append(families);
    for (const QString& family : candidates)
        if (!family.isEmpty() && families.contains(family) && PrintsHexDigits(family))
            return family.toStdString();
    return {};
}

} // namespace

int BtsTextPointSize(int tileSize) {
    return tileSize / 2 - 1;
}

BtsTextPainter::BtsTextPainter(Face face) {
    if (face == Face::BuiltInDigits || !HasGuiApplication()) return;
    faceName_ = ChooseFace();
    builtIn_ = faceName_.empty();
}

void BtsTextPainter::Print(Bitmap32& canvas, int x, int y, int pointSize, std::string_view text,
                           uint32_t colour) const {
    const TextRun run{x, y, colour};
    PrintRuns(canvas, pointSize, text, {&run, 1});
}

void BtsTextPainter::PrintRuns(Bitmap32& canvas, int pointSize, std::string_view text,
                               std::span<const TextRun> runs) const {
    if (pointSize <= 0 || text.empty() || canvas.Empty()) return;
    if (builtIn_ || !HasGuiApplication()) {
        for (const TextRun& run : runs)
            PrintBuiltIn(canvas, run.X, run.Y, pointSize, text, run.Colour);
        return;
    }
    // The painter draws straight into the bitmap's pixels.
    QImage image(reinterpret_cast<uchar*>(canvas.Pixels().data()), canvas.Width(), canvas.Height(),
                 static_cast<qsizetype>(canvas.Width()) * 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QFont font = TextFont(faceName_, pointSize);
    painter.setFont(font);
    const int ascent = QFontMetrics(font, &image).ascent();
    const QString string = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    for (const TextRun& run : runs) {
        painter.setPen(QColor::fromRgba(run.Colour));
        painter.drawText(QPoint(run.X, run.Y + ascent), string);
    }
}

void BtsTextPainter::DrawBtsText(Bitmap32& canvas, int x, int y, int tileSize, uint8_t bts) const {
    const std::array<TextRun, 2> runs{{{x + 3, y + 2, kBtsTextShadow}, {x + 2, y + 1, kBtsTextColour}}};
    PrintRuns(canvas, BtsTextPointSize(tileSize), HexPad(bts, 2), runs);
}
