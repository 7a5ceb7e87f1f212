/*
 * Derives layout sizes from the 9600 x 6630 twip design. ScaleFactorsFor gives a factor for each
 * axis and the smaller of the two for pictures, and pagePictureRect and the header's TwipScale use
 * those factors. frameShapeRule keeps a window that is not maximised close to 4:3, and the fitting
 * functions place pictures in design units.
 */
#include "scaling.h"

#include "numbers.h"

#include <cmath>
#include <cstdlib>

namespace vz {

std::array<float, 3> ScaleFactorsFor(float clientWidthTwips, float clientHeightTwips)
{
    float horizontal = clientWidthTwips / float(BaseWidth);
    float vertical = clientHeightTwips / float(BaseHeight);
    if (horizontal > 0.99f && horizontal < 1.01f)
        horizontal = 1.0f;
    if (vertical > 0.99f && vertical < 1.01f)
        vertical = 1.0f;
    // The picture factor is the smaller axis, so a picture never outgrows either one: a 12000 x
    // 6630 client gives 1.25, 1.0 and a picture factor of 1.0.
    const float picture = horizontal > vertical ? vertical : horizontal;
    return {horizontal, vertical, picture};
}

FrameShape frameShapeRule(int16_t width, int16_t height)
{
    const int w = width, h = height;
    // skew is how far the shape is from 4:3. The shape is accepted when 3w and 4h are each at
    // least 30 times the skew and both sides meet the minimum; 640 x 480 has a skew of 0.
    const int skew = std::abs(3 * w - 4 * h);
    if (3 * w >= 30 * skew && 4 * h >= 30 * skew && w >= MinFrameWidth && h >= MinFrameHeight)
        return {};
    int nw = w, nh = h;
    // The side that is too long for 4:3 is shrunk: at 800 x 480, 4h = 1920 is less than 3w = 2400,
    // so the width becomes 640.
    if (4 * h >= 3 * w)
        nh = (3 * w) / 4;
    else
        nw = (4 * h) / 3;
    // When either side falls below the minimum, the frame becomes exactly 320 x 240.
    if (nw < MinFrameWidth || nh < MinFrameHeight) {
        nw = MinFrameWidth;
        nh = MinFrameHeight;
    }
    return {false, int16_t(nw), int16_t(nh)};
}

bool picturesStretch(float twipsPerPixelX, float pictureFactor)
{
    return twipsPerPixelX != 15.0f || pictureFactor != 1.0f;
}

bool useLargeButtons(float pictureFactor)
{
    return pictureFactor > 0.74f;
}

TwipRect pagePictureRect(int16_t left, int16_t top, int16_t width, int16_t height, const std::array<float, 3> &factors,
                         bool titlePage)
{
    const float sx = factors[0], sy = factors[1], sp = factors[2];
    TwipRect r{int(roundHalfEven(left * sx)), int(roundHalfEven(top * sy)), int(roundHalfEven(width * sp)),
               int(roundHalfEven(height * sp))};
    // The left edge moves by half the width lost to the smaller factor: with sx 1.25, sp 1.0 and
    // width 2000, q is -250, so left grows by 250 twips.
    if (titlePage && sx != sp) {
        const long q = long(roundHalfEven(double((sp - sx) * float(width)))) / 2;
        r.left = int(roundHalfEven(left * sx) - double(q));
    }
    return r;
}

TwipRect fitQuestionPicture(int width, int height, int top, int maxHeight)
{
    TwipRect r{1110, top, width, height};
    if (r.height > maxHeight) {
        r.width = int(roundHalfEven(double(maxHeight) / double(r.height) * double(r.width)));
        r.height = maxHeight;
    }
    // A wide picture is centred in the 8880 twips that start at 720: one that is 8880 wide lands
    // at 720.
    if (r.width > 8490)
        r.left = int(roundHalfEven(720.0 + (8880.0 - double(r.width)) / 2.0));
    return r;
}

int twipsToPixels(double twips, double twipsPerPixel)
{
    // std::lround rounds halves away from zero: 337.5 twips at 15 a pixel become 23 pixels.
    return int(std::lround(twips / twipsPerPixel));
}

} // namespace vz
