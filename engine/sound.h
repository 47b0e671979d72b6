// sound.h -- the sound manager: named effects played as note sequences on the speaker or the FM
// synthesizer, or as samples on the card, chosen by priority and stepped once per frame. Owns the
// defined sounds, the loaded samples, SOUND_ON, STATIC_SND_PLAYING, CARD_PRESENT, CUR_SOUND,
// CUR_VOC and GAME_SND_MANAGER.
//
// Pitch units: on the speaker a note is a frequency in Hz; with a card it is twice a MIDI note
// number, kept between 40 and 210, and the FM synthesizer is sent note / 2. Halving, like the
// divisions of the pitch rules, is an arithmetic shift of the signed 16-bit value. The speaker
// is given the note as an unsigned 16-bit frequency, so a pitch that has fallen below 0 sounds
// very high (-40 as 65,496 Hz); at 18 Hz or less the host keeps the tone it had.
//
// Choices of our own:
// - The resource file name is taken as const char*, the form the kit's STARTRESOURCE takes.
// - A name longer than 14 characters is cut to 14 when a sound is defined; lookups compare the
//   stored name, so such a sound answers only to its first 14 characters.
// - voc_playing() answers 1 or 0 (a non-zero VOCPLAYING() of any value counts as playing).
// - play_voc_file() waits for the sample's end in 1 ms host delays, so the wait pumps events.
// - reset_storage() also makes every sound inactive and CUR_SOUND and CUR_VOC null, so nothing
//   points at a deleted sound; the destructor releases the same storage.
// - Only the sound being heard turns the speaker off: a sound that ends while stepping silently
//   leaves the current one sounding. A sound that takes over when the current one ends sounds in
//   that same frame, at the pitch its silent stepping has reached, even when it was stepped
//   before the one that ended; so the output has no silent frame between the two. Not at the
//   end of play_now, whose caller may not step the sounds for a while: a sound taking over there
//   waits for the next doit, as one stepped before always did, rather than hold its tone.
// - The FM notes go out on MIDI channel 1, which the kit plays one note at a time. play_now
//   with a card leaves the last note of the sound current so far sounding (until that sound's
//   own note-off); its sound's notes go out on channel 2 meanwhile, so they do not replace that
//   note. Not when the sound current so far was restarted since its last step: its note-off
//   would name its start pitch, not the note it left, so that note gives way as before.
#pragma once

#include <cstdint>

// One defined sound: a note sequence (a start pitch for each kind of output, a pitch rule, a
// length in frames, a priority) and, optionally, the name of the sample played instead with a
// card.
class snd {
 public:
  snd(const char* name_in, uint8_t sound_type, int16_t pc_note_in, uint8_t length_in,
      uint8_t priority_in, const char* voc_form_in, int16_t adlib_note_in);

  // One frame: sb_doit with a card; on the speaker sounds the note if this is CUR_SOUND, then
  // applies the pitch rule. A sound that has run its length is done and, if it is CUR_SOUND,
  // turns the speaker off (a sound stepping silently never silences the one heard).
  void doit();
  // One frame with a card: a sample sound notices the end of its sample; a note sound sends its
  // note to the FM synthesizer if it is CUR_SOUND, then applies the pitch rule and the clamp.
  void sb_doit();
  // Sounds the pitch of the frame stepped last: the speaker's tone, or with a card the FM note
  // (after the note-off of the last one); a sample sound sounds nothing here. doit calls it for
  // CUR_SOUND; the manager calls it for a sound that takes over after it was stepped this frame.
  void sound();
  // Silences this sound: the speaker, its sample, or its last FM note.
  void stop();
  // Back to the first frame, at the start pitch of the output in use.
  void rewind();

  uint8_t pos;           // frames stepped since started or rewound
  uint8_t length;        // frames the note sequence lasts
  uint8_t type;          // pitch rule, 0 to 8 (any other value keeps the pitch)
  uint8_t priority;      // larger wins
  uint8_t done;          // finished; the manager deactivates and rewinds it
  uint8_t reverse_flag;  // rule 0 has passed its turning point
  uint8_t is_voc;        // played as a sample (a sample name was given and a card is present)
  uint8_t voc_playing;   // set when play_sound starts it as a sample
  const char* voc_form;  // name of the sample to play, or null (not copied)
  int16_t note;          // current pitch
  int16_t last_note;     // pitch last sent to the FM synthesizer as a note-on
  int16_t start_note;    // pitch at start, restored by snd_manager::reset
  int16_t adlib_note;    // start pitch for the card (twice a MIDI note)
  int16_t pc_note;       // start pitch for the speaker (Hz)
  char name[15];         // NUL-terminated, at most 14 characters
  uint8_t channel;       // MIDI channel of its FM notes: 1, or 2 while play_now plays it beside
                         // the note of the sound it interrupted

 private:
  int16_t frame_note;  // pitch of the frame stepped last, before its rule: the one sounded

  // The start pitch of the output in use: the card's, clamped to 40..210, or the speaker's.
  int16_t first_note() const;
  // One frame's pitch rule, with pos already advanced, in the figures of one output's column
  // (the speaker's or the card's); no clamp.
  void apply_rule(const struct pitch_column& column);
};

// The figures of the pitch rules for one kind of output, by rule: 0 turns by turn_step, 1 and
// 2 rise and fall by step, 4 falls by note >> shift, 5 falls by slow_step, 6 is
// RANDOM(random_range)
// + random_base, 7 and 8 take rule_7 and rule_8 by pos mod 4.
struct pitch_column {
  int16_t turn_step, step;
  int shift;
  int16_t slow_step;
  int random_range, random_base;
  int16_t rule_7[4], rule_8[4];
};

// One loaded sample: a whole Creative Voice File in memory and the name it was loaded by.
struct voc {
  uint8_t* voc_file;     // owned by the manager (freed with FREEONESHOT)
  const char* voc_name;  // the name given to add_voc, not copied
};

class snd_manager {
 public:
  // Readies the kit, opens the resource file (null: none) and looks for a card; with one, sets
  // up the FM voices and both volumes. Fatal "Error opening resource file!".
  explicit snd_manager(const char* rsc_file);
  ~snd_manager();
  snd_manager(const snd_manager&) = delete;
  snd_manager& operator=(const snd_manager&) = delete;

  // Appends a sound. Fatal "Sounds all full!" past 20.
  void define_sound(const char* name, uint8_t effect, int16_t start, uint8_t length,
                    uint8_t priority, const char* voc_form, int16_t adlib_note);
  // Loads the element file_name + ".voc" whole. Fatal "Too many vocs loaded!" past 20 and
  // "VOC not found!" when it cannot be loaded.
  void add_voc(const char* file_name);
  // A request for an effect, subject to priorities; ignored while a play_voc sample plays.
  // Fatal "Sound not found!", "Voc not loaded!".
  void play_sound(const char* name_in);
  // Plays an effect to its end (stepping and waiting frame by frame) before returning.
  void play_now(const char* name_in);
  // Starts a loaded sample outside the sound table (with a card only). Fatal "VOC doesn't
  // exist!", "Error playing VOC block!".
  void play_voc(const char* name_in);
  // Plays a sample element straight from the resource file and waits for its end (card only).
  void play_voc_file(const char* name_in);
  // 1 if the named sound is active, or with null if any sound is; else 0.
  uint8_t sound_playing(const char* who) const;
  // With a card, whether a sample plays; else 0.
  uint8_t voc_playing() const;
  // The per-frame step: notices the end of a play_voc sample, steps every active sound, retires
  // finished ones and hands the output to the best remaining sound.
  void doit();
  // Silences everything and makes every sound inactive; a play_voc sample plays on.
  void reset();
  // reset(), then releases the card (if one was found) and the kit.
  void close();
  // Frees every sample and deletes every sound.
  void reset_storage();
  // Switch between the speaker and the card at run time.
  void force_pc_sound();
  void force_sb_sound();

  snd* all_sounds[20];        // in order of definition; owned
  uint8_t active_sounds[20];  // 1 while the sound at the same index is active
  voc all_voc[20];            // in order of loading
  uint8_t voc_size;           // samples loaded
  uint8_t size;               // sounds defined
  uint8_t card_status;        // a card was found at construction

 private:
  // doit's step. take_over_sounds: a sound that takes over from one ending, and was stepped
  // before it, sounds that step at once; play_now's steps leave it to the next doit, since
  // play_now ends as its sound does and its caller steps the sounds on when it will.
  void step(bool take_over_sounds);
  // The index of the sound of that name; fatal "Sound not found!" when there is none.
  uint8_t find_sound(const char* name_in) const;
  // The loaded sample of that name, or null.
  uint8_t* find_voc(const char* name_in) const;
};

// The sound globals, described here only (sound.cpp defines them).
// Master switch: 0 makes play_sound, play_now, play_voc and doit do nothing. Set by the game at
// start-up, by the S key and around demonstrations.
extern uint8_t SOUND_ON;
// A sample started by play_voc is still playing; play_sound ignores requests meanwhile. Set by
// play_voc, cleared by doit once the sample has ended.
extern uint8_t STATIC_SND_PLAYING;
// 1 while a Sound Blaster is in use, else 0; set at construction and by force_pc_sound and
// force_sb_sound.
extern int16_t CARD_PRESENT;
// The note sequence that owns the speaker or the FM voice, or null; written by the manager only.
extern snd* CUR_SOUND;
// The sound whose sample is playing, or null; written by the manager and by snd::sb_doit when
// the sample ends.
extern snd* CUR_VOC;
// The game's one sound manager; null until start-up creates it with the resource file
// "data.znd"; never deleted.
extern snd_manager* GAME_SND_MANAGER;
// The speaker calls the manager makes: the host's own; the sound manager's tests put logging
// ones in their place.
struct snd_speaker {
  void (*tone)(unsigned hz);
  void (*off)();
};
extern snd_speaker SND_SPEAKER;
