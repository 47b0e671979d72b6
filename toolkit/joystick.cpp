// joystick.cpp -- the kit's joystick: rest-relative axis readings from the host's pad.
// Owns the rest position and the last sample.
#include "joystick.h"

#include "host.h"

namespace {

constexpr int16_t CENTRE = 64;

// The rest position, once a connected sample has fixed it.
bool RESTED = false;
int32_t REST_X = 0, REST_Y = 0;

// The last update's readings.
int16_t X = CENTRE, Y = CENTRE;
bool BUTTON[2] = {false, false};

int16_t reading(int32_t raw, int32_t rest) {
  const int32_t value = CENTRE + ((raw - rest) >> 9);
  return static_cast<int16_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

}  // namespace

void JOYSTICKUPDATE() {
  const HOST_JOYSTICK_STATE pad = HOST_JOYSTICK();
  if (!pad.connected) {
    X = Y = CENTRE;
    BUTTON[0] = BUTTON[1] = false;
    return;
  }
  if (!RESTED) {
    RESTED = true;
    REST_X = pad.x;
    REST_Y = pad.y;
  }
  X = reading(pad.x, REST_X);
  Y = reading(pad.y, REST_Y);
  BUTTON[0] = pad.button[0];
  BUTTON[1] = pad.button[1];
}

int16_t JOYSTICKX() { return X; }
int16_t JOYSTICKY() { return Y; }

int16_t JOYSTICKBUTTON(uint8_t n) { return n < 2 && BUTTON[n] ? 1 : 0; }

void JOYSTICKRECALIBRATE() {
  RESTED = false;
  X = Y = CENTRE;
  BUTTON[0] = BUTTON[1] = false;
}
