// A colour as the designed settings store it: red, green, blue, no alpha.
#pragma once

#include <cstdint>

struct Color {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const Color& a, const Color& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
  }
  friend bool operator!=(const Color& a, const Color& b) { return !(a == b); }
};
