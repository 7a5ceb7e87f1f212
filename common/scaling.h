#pragma once

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <array>
#include <cstdint>

namespace vz {

// Game layouts are designed on this client area, in twips.
inline constexpr int16_t BaseWidth = 9600;
inline constexpr int16_t BaseHeight = 6630;
inline constexpr int MinFrameWidth = 320; // pixels
inline constexpr int MinFrameHeight = 240;

// Horizontal, vertical and picture factor for a client area in twips. An
// axis within 1% of the design is taken as exact, so that a 640 x 480
// screen shows pictures at their own size.
std::array<float, 3> ScaleFactorsFor(float clientWidthTwips, float clientHeightTwips);

// The 4:3 rule of a frame window that is not maximised: nothing to do when
// the shape is accepted, otherwise the size to move it to.
struct FrameShape {
    bool accepted = true;
    int16_t width = 0;
    int16_t height = 0;
};
FrameShape frameShapeRule(int16_t width, int16_t height);

// Pictures stretch unless the screen has 15 twips a pixel and the picture
// factor is exactly 1.
bool picturesStretch(float twipsPerPixelX, float pictureFactor);

// The large button pictures (with their captions and shortcuts) above 0.74.
bool useLargeButtons(float pictureFactor);

// A rectangle in twips.
struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipRect &) const = default;
};

// Where the story's first-page picture goes on the title and end pages when
// pictures stretch; on the title page a narrower picture is centred in the
// space the horizontal factor would give it.
TwipRect pagePictureRect(int16_t left, int16_t top, int16_t width, int16_t height, const std::array<float, 3> &factors,
                         bool titlePage);

// A question picture of natural size w x h twips, fitted into the space below
// the sentence (design units): at left 1110, at most maxHeight high from top
// so that it ends above 6600, centred between 720 and 9600 when wider than
// 8490. Blendwise places it at 1500 (5100 high), Sentences at 1590 (5010).
TwipRect fitQuestionPicture(int width, int height, int top = 1500, int maxHeight = 5100);

// Twips to pixels, to the nearest pixel.
int twipsToPixels(double twips, double twipsPerPixel);

// Every layout's one way from twips to pixels: a design length times its
// axis's scale factor, at the screen's twips per pixel, to the nearest
// pixel. A rectangle rounds its edges, not its size, so that controls that
// meet in the design meet on the screen.
class TwipScale {
public:
    TwipScale(double factorX, double factorY, double twipsPerPixelX, double twipsPerPixelY)
        : m_fx(factorX), m_fy(factorY), m_tx(twipsPerPixelX), m_ty(twipsPerPixelY)
    {
    }
    // The game windows: the scale factors of the window they fill.
    TwipScale(const std::array<float, 3> &factors, double twipsPerPixelX, double twipsPerPixelY)
        : TwipScale(factors[0], factors[1], twipsPerPixelX, twipsPerPixelY)
    {
    }

    int x(double twips) const { return twipsToPixels(twips * m_fx, m_tx); }
    int y(double twips) const { return twipsToPixels(twips * m_fy, m_ty); }
    QPoint point(double left, double top) const { return {x(left), y(top)}; }
    QRect rect(double left, double top, double width, double height) const
    {
        const int l = x(left), t = y(top);
        return {l, t, std::max(0, x(left + width) - l), std::max(0, y(top + height) - t)};
    }
    QRect rect(const TwipRect &r) const { return rect(r.left, r.top, r.width, r.height); }

private:
    double m_fx, m_fy, m_tx, m_ty;
};

} // namespace vz
