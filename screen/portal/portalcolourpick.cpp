/*
 * Asks the desktop portal to let the user pick a colour, then turns the reply's three doubles into
 * an opaque 8-bit colour.
 */
#include "screen/portal/portalcolourpick.h"

#include "screen/portal/portalrequest.h"

#include <QDBusArgument>
#include <cmath>

namespace platform {

namespace {

std::optional<int> channel(double c)
{
    // NaN needs the finite test: it would slip past both range comparisons.
    if (!std::isfinite(c) || c < 0.0 || c > 1.0)
        return std::nullopt;
    // Halves round up here: 0.5 gives 127.5, so 128.
    return int(std::lround(c * 255.0));
}

} // namespace

std::optional<QRgb> rgbOfPortalColour(const QVariant &colour)
{
    if (colour.userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = colour.value<QDBusArgument>();
    // Checked before reading, as the extraction below takes exactly three doubles.
    if (argument.currentSignature() != QLatin1String("(ddd)"))
        return std::nullopt;
    double r = 0, g = 0, b = 0;
    argument.beginStructure();
    argument >> r >> g >> b;
    argument.endStructure();
    const std::optional<int> red = channel(r), green = channel(g), blue = channel(b);
    if (!red || !green || !blue)
        return std::nullopt;
    return qRgb(*red, *green, *blue);
}

std::optional<QRgb> pickColourByPortal(bool *cancelled, std::chrono::milliseconds timeout)
{
    const std::optional<PortalRequest::Answer> answer =
        PortalRequest::call(QStringLiteral("org.freedesktop.portal.Screenshot"),
                            QStringLiteral("PickColor"), {QString()}, {}, timeout);
    // Written even when no answer came, which leaves it false.
    if (cancelled)
        *cancelled = answer && answer->response == 1;
    if (!answer || answer->response != 0)
        return std::nullopt;
    // A missing key gives an invalid QVariant, which the type test there refuses.
    return rgbOfPortalColour(answer->results.value(QStringLiteral("color")));
}

} // namespace platform
