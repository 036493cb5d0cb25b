#pragma once

#include <QRgb>
#include <QVariant>
#include <chrono>
#include <optional>

namespace platform {

// How long the desktop's own picker may take: the user is choosing a pixel.
inline constexpr std::chrono::milliseconds PortalPickColourTimeout{120000};

// A pixel the user chooses with the desktop's own picker (the portal's PickColor): no
// frozen image and no loupe, but the colour where screenshots are refused. Nothing when
// there is no portal that picks, the user cancels (Esc; then `cancelled`, unless null, is
// set), or the answer holds no colour.
std::optional<QRgb> pickColourByPortal(bool *cancelled = nullptr,
                                       std::chrono::milliseconds timeout = PortalPickColourTimeout);

// The portal's `color`, three doubles from 0 to 1, as 8-bit channels: each rounded to
// the nearest of 256 steps. Nothing for anything else.
std::optional<QRgb> rgbOfPortalColour(const QVariant &colour);

} // namespace platform
