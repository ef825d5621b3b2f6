// Draws the suite's logo bitmap (Qv.bmp): a "Q" and a "v" of strokes beside a temperature
// curve falling toward its set-point line, white on the branding blue. Run at build time:
//   make_logo <output.bmp>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    constexpr int kWidth = 220, kHeight = 22;
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(QColor(0x00, 0x80, 0xFF));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPen white(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(white);
    // Q: a ring with a tail
    p.drawEllipse(QRectF(4, 2.5, 16, 16));
    p.drawLine(QPointF(14, 13.5), QPointF(21.5, 20));
    // v
    p.drawLine(QPointF(25, 7), QPointF(30.5, 19));
    p.drawLine(QPointF(30.5, 19), QPointF(36, 7));
    // the set-point line and a curve that drifts down to it
    QPen thin(QColor(0xFF, 0xFF, 0xFF, 150), 1.2, Qt::DashLine);
    p.setPen(thin);
    p.drawLine(QPointF(46, 14), QPointF(214, 14));
    QPainterPath curve;
    curve.moveTo(46, 4);
    curve.cubicTo(QPointF(100, 4), QPointF(130, 18), QPointF(214, 14));
    p.setPen(QPen(QColor(0xFF, 0xD0, 0x40), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(curve);
    p.end();
    return img.save(argv[1], "BMP") ? 0 : 1;
}
