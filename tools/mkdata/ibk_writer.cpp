// ibk_writer.cpp -- the instrument bank encoder: signature, instrument records, names.
// Owns nothing beyond the bank being written.
#include "ibk_writer.h"

#include <stdexcept>

// Operator settings go in pairs, the modulator's at the even index and the carrier's at the odd
// one after it. Byte 10 stands alone because feedback and connection belong to the voice as a
// whole.
std::array<uint8_t, IBK_INSTRUMENT_SIZE> IBK_INSTRUMENT_BYTES(const FM_INSTRUMENT& voice) {
  const FM_OPERATOR& m = voice.modulator;
  const FM_OPERATOR& c = voice.carrier;
  std::array<uint8_t, IBK_INSTRUMENT_SIZE> b{};  // 11 to 15 stay 0
  b[0] = m.characteristic;                       // register 0x20
  b[1] = c.characteristic;
  b[2] = m.level;  // 0x40
  b[3] = c.level;
  b[4] = m.attack_decay;  // 0x60
  b[5] = c.attack_decay;
  b[6] = m.sustain_release;  // 0x80
  b[7] = c.sustain_release;
  b[8] = m.wave;  // 0xE0
  b[9] = c.wave;
  b[10] = voice.feedback_connection;  // 0xC0
  return b;
}

// Goes through the slots twice, since all the records come before the first name: 4 + 128 x 16 +
// 128 x 9 = 3,204 bytes.
std::vector<uint8_t> WRITE_IBK(const std::string& element_name, const IbkSlots& slots) {
  std::vector<uint8_t> out = {'I', 'B', 'K', 0x1A};
  out.reserve(IBK_SIZE);
  for (const std::optional<IbkInstrument>& slot : slots) {
    const auto bytes = IBK_INSTRUMENT_BYTES(slot ? slot->voice : FM_DEFAULT_INSTRUMENT);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  for (size_t i = 0; i < slots.size(); ++i) {
    const std::string name = slots[i] ? slots[i]->name : "";
    // Must come before the padding below: a 9-character name would leave no NUL, and a longer one
    // would make the unsigned subtraction wrap to a huge count.
    if (name.size() > IBK_NAME_MAX) {
      std::string message = "ibk " + element_name + ": instrument " + std::to_string(i);
      message += " is named \"" + name + "\", ";
      message += std::to_string(name.size()) + " characters; names have at most 8";
      throw std::runtime_error(message);
    }
    out.insert(out.end(), name.begin(), name.end());
    // Fills the field to 9 bytes: a 5-character name gets 4 zeros, an empty slot 9.
    out.insert(out.end(), IBK_NAME_SIZE - name.size(), 0);
  }
  return out;
}
