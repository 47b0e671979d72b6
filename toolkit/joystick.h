// joystick.h -- the kit's joystick services: the last sample of the pad's axes and buttons.
// Owns the rest position and the last sample.
//
// Readings: 64 at the rest position, larger to the right and down. The host's axes (-32768 to
// 32767) are read relative to the rest position and scaled by 1/512 (an arithmetic shift by 9):
// reading = 64 + ((raw - rest) >> 9), clamped to 0 .. 255, so a full deflection from a centred
// rest reads 0 to 127. The rest position is the first sample taken with a joystick connected
// (normally the first update). With no joystick connected the axes read 64 and the buttons 0.
#pragma once

#include <cstdint>

// Samples the axes and buttons; the first sample with a joystick connected fixes the rest.
void JOYSTICKUPDATE();

// The axes at the last update: 64 at rest, larger to the right / down.
int16_t JOYSTICKX();
int16_t JOYSTICKY();

// 1 if button n (0 or 1) was down at the last update, else 0 (also for any other n).
int16_t JOYSTICKBUTTON(uint8_t n);

// Forgets the rest position and the last sample: the next update with a joystick connected
// fixes the rest anew.
void JOYSTICKRECALIBRATE();
