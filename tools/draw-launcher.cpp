// Draws the default launcher picture res/data/yra.bmp (640 x 400, 24 bits)
// with one labelled tile per built-in function, and res/data/menu.yra that
// binds the functions to those tiles. Run through tools/draw-launcher.sh.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "launcher/Dib.h"
#include "launcher/LauncherMenu.h"

using namespace yoriai;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr int kColumns = 4;
constexpr int kMargin = 28;
constexpr int kGap = 14;
constexpr int kTop = 84;
// Integer division drops the remainder: (640 - 56 - 42) / 4 gives 135, so the last column ends at
// 610, two pixels short of the right margin.
constexpr int kTileWidth = (kWidth - 2 * kMargin - (kColumns - 1) * kGap) / kColumns;
// Room for three rows: (400 - 84 - 28 + 4 - 28) / 3 = 88. The 4 is taken from the bottom margin,
// so the last row ends at 376.
constexpr int kTileHeight = (kHeight - kTop - kMargin + 4 - 2 * kGap) / 3;

// Tile colours, one per function.
constexpr QRgb kColours[kFunctionCount] = {0x3E7CB1, 0x4F9D69, 0x5E8C31, 0xC0702F, 0xB84A62, 0x2F8F9D,
                                           0x8A5FB3, 0xC8553D, 0x3D6B8F, 0x7A8B3D, 0x5A6F80, 0xB5893A};

// Fills rows from left to right; right and bottom lie just past the tile. Tile 5 is column 1, row
// 1: left 28 + 149 = 177, top 84 + 102 = 186, right 312, bottom 274. Both the picture and the menu
// records take their rectangles from here, which keeps them aligned.
Rect TileOf(int n) {
  const int left = kMargin + (n % kColumns) * (kTileWidth + kGap);
  const int top = kTop + (n / kColumns) * (kTileHeight + kGap);
  return {left, top, left + kTileWidth, top + kTileHeight};
}

void DrawPicture(QImage& image) {
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, kHeight);
  sky.setColorAt(0, QColor(0xF4, 0xF1, 0xEA));
  sky.setColorAt(1, QColor(0xDD, 0xE4, 0xEA));
  // A new QImage holds undefined pixels, so this fill must cover the whole picture before anything
  // else is drawn.
  p.fillRect(image.rect(), sky);

  QFont title("Noto Sans CJK JP");
  title.setPixelSize(30);
  title.setBold(true);
  p.setFont(title);
  p.setPen(QColor(0x2B, 0x3A, 0x4A));
  p.drawText(QRect(kMargin, 16, kWidth - 2 * kMargin, 40), Qt::AlignLeft | Qt::AlignVCenter, "Yoriai");
  QFont sub("Noto Sans CJK JP");
  sub.setPixelSize(14);
  p.setFont(sub);
  p.drawText(QRect(kMargin + 130, 16, kWidth - 2 * kMargin - 130, 40), Qt::AlignLeft | Qt::AlignVCenter,
             "機能をクリックしてください");
  p.setPen(QPen(QColor(0x2B, 0x3A, 0x4A, 90), 1));
  p.drawLine(kMargin, 64, kWidth - kMargin, 64);

  QFont label("Noto Sans CJK JP");
  label.setPixelSize(20);
  label.setBold(true);
  p.setFont(label);
  for (int n = 0; n < kFunctionCount; ++n) {
    const Rect r = TileOf(n);
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside the
    // tile's rectangle.
    const QRectF tile(r.left + 0.5, r.top + 0.5, kTileWidth - 1, kTileHeight - 1);
    QPainterPath path;
    path.addRoundedRect(tile, 10, 10);
    // This constructor ignores alpha, so the table's colours come out opaque although their top
    // byte is 0.
    const QColor c(kColours[n]);
    QLinearGradient face(tile.topLeft(), tile.bottomLeft());
    face.setColorAt(0, c.lighter(125));
    face.setColorAt(1, c);
    // The shadow goes first, so that the face covers all but its lower right edge.
    p.fillPath(path.translated(2, 3), QColor(0, 0, 0, 40));
    p.fillPath(path, face);
    p.setPen(QPen(c.darker(140), 1));
    p.drawPath(path);
    p.setPen(Qt::white);
    p.drawText(tile, Qt::AlignCenter, QString::fromUtf8(FunctionName(n)));
  }
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  // Must exist before any text is painted, and takes Qt's own options out of argc before the count
  // is checked.
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw-launcher DATA-DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  QImage image(kWidth, kHeight, QImage::Format_RGB888);
  DrawPicture(image);
  const std::string bmp = dir + "/yra.bmp";
  if (!image.save(QString::fromStdString(bmp), "BMP")) {
    std::fprintf(stderr, "cannot write %s\n", bmp.c_str());
    return 1;
  }
  // What we wrote must be a picture our own reader takes, in 24 bits.
  Dib dib;
  // A failure here leaves the picture on disk but stops before the menu is written.
  if (ReadDib(ReadFile(bmp), dib) != DibError::kNone || dib.bitCount != 24 || dib.width != kWidth) {
    std::fprintf(stderr, "%s is not a 24-bit picture the launcher reads\n", bmp.c_str());
    return 1;
  }

  std::vector<uint8_t> menu;
  // The records follow one another in function order, with nothing between them.
  for (int n = 0; n < kFunctionCount; ++n) {
    const auto record = EncodeMenuRecord({TileOf(n), n});
    menu.insert(menu.end(), record.begin(), record.end());
  }
  if (!WriteFile(dir + "/menu.yra", menu)) {
    std::fprintf(stderr, "cannot write %s/menu.yra\n", dir.c_str());
    return 1;
  }
  return 0;
}
