// sdl_audio.cpp -- the SDL host's sound: the audio device and the mixer it plays, the speaker,
// the FM chip, the sample channel and their levels. Owns the device, the mixer and the stream.
//
// 48 kHz mono S16, 1,024-frame buffers (21.3 ms: a callback may come up to a buffer late, as
// it does on a loaded machine, without the device running dry); the stream runs two buffers
// (42.7 ms) behind the clock and stays contiguous unless it drifts from it by more than
// a buffer, when it is lined up with the clock again (a resync: a skip or a repeat of up to a
// buffer). An underrun is a callback that comes more than two buffers after the one before: the
// device's queue of two buffers has run dry by then. The speaker, the FM chip's
// register writes, the sample channel and the levels are commands stamped on the clock, so
// everything is heard exactly that latency after the game did it. HOST_DSP_PLAYING is answered
// on the game thread from the same stamps: playing while now < start + the sample's exact
// length, which the output plays that latency later. Without a device the program runs silent,
// with no card (HOST_AUDIO_PRESENT), its timing unchanged and the commands dropped.
// ZANDORO_AUDIO_DEBUG in the environment prints the device obtained at start on stderr, and at
// the end the underruns and resyncs counted while it played.
// The player's volumes (the settings' master, speaker, FM and samples) scale the mixer's sources
// for the whole run; at 100, the default, the mix is the headless host's bit for bit.
#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <utility>

#include "dsp_source.h"
#include "host.h"
#include "host_sdl_internal.h"
#include "mixer.h"

namespace sdl_internal {

namespace {

constexpr int AUDIO_RATE = Mixer::DEFAULT_RATE;
constexpr int AUDIO_FRAMES = 1024;
// One buffer of the device obtained, and how far the rendered stream runs behind the clock so
// that commands land inside it (two buffers); set before the device starts.
uint64_t AUDIO_BUFFER_NS = NS_PER_S * AUDIO_FRAMES / AUDIO_RATE;
uint64_t AUDIO_LATENCY_NS = 2 * AUDIO_BUFFER_NS;
int AUDIO_BUFFER_FRAMES = 0;

// Never destroyed: the audio thread may still be rendering while the program ends.
Mixer* const MIXER = new Mixer(AUDIO_RATE);
SDL_AudioDeviceID AUDIO_DEVICE = 0;
// The audio thread's stream position: frames rendered since the stream was last lined up
// with the clock at STREAM_BASE_NS.
bool STREAM_STARTED = false;
uint64_t STREAM_BASE_NS = 0;
uint64_t STREAM_FRAMES = 0;
uint64_t LAST_CALLBACK_NS = 0;
std::atomic<uint64_t> AUDIO_UNDERRUNS{0};
std::atomic<uint64_t> AUDIO_RESYNCS{0};
uint64_t AUDIO_OPENED_NS = 0;
bool AUDIO_DEBUG = false;

// The sample channel as the game thread sees it: the sample plays while the clock is before
// this (0 when stopped).
uint64_t DSP_END_NS = 0;

void audio_callback(void*, Uint8* stream, int len) {
  const int frames = len / 2;
  const uint64_t now = sdl_host::now_ns();
  const uint64_t wanted = now > AUDIO_LATENCY_NS ? now - AUDIO_LATENCY_NS : 0;
  uint64_t start = STREAM_BASE_NS + STREAM_FRAMES * NS_PER_S / AUDIO_RATE;
  if (STREAM_STARTED && now - LAST_CALLBACK_NS > 2 * AUDIO_BUFFER_NS) AUDIO_UNDERRUNS.fetch_add(1);
  LAST_CALLBACK_NS = now;
  if (!STREAM_STARTED || wanted > start + AUDIO_BUFFER_NS || start > wanted + AUDIO_BUFFER_NS) {
    if (STREAM_STARTED) AUDIO_RESYNCS.fetch_add(1);
    STREAM_STARTED = true;
    STREAM_BASE_NS = start = wanted;
    STREAM_FRAMES = 0;
  }
  MIXER->render(reinterpret_cast<int16_t*>(stream), frames, start);
  STREAM_FRAMES += static_cast<uint64_t>(frames);
}

void post_audio(AudioCommand command) {
  if (AUDIO_DEVICE == 0) return;  // nothing renders the queue
  command.time_ns = sdl_host::now_ns();
  MIXER->post(command);
}

}  // namespace

void open_audio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "%s: no audio device (%s); running without sound\n", PROGRAM,
                 SDL_GetError());
    return;
  }
  SDL_AudioSpec want{};
  want.freq = AUDIO_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = AUDIO_FRAMES;
  want.callback = audio_callback;
  SDL_AudioSpec have{};
  AUDIO_DEVICE = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (AUDIO_DEVICE == 0) {
    std::fprintf(stderr, "%s: no audio device (%s); running without sound\n", PROGRAM,
                 SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  AUDIO_BUFFER_FRAMES = have.samples > 0 ? have.samples : AUDIO_FRAMES;
  AUDIO_BUFFER_NS = NS_PER_S * static_cast<uint64_t>(AUDIO_BUFFER_FRAMES) / AUDIO_RATE;
  AUDIO_LATENCY_NS = 2 * AUDIO_BUFFER_NS;
  AUDIO_DEBUG = SDL_getenv("ZANDORO_AUDIO_DEBUG") != nullptr;
  // The player's volumes, set while the device is still paused (no callback yet).
  MIXER->set_volumes(SETTINGS.volume, SETTINGS.speaker, SETTINGS.fm, SETTINGS.samples);
  AUDIO_OPENED_NS = sdl_host::now_ns();
  if (AUDIO_DEBUG) {
    std::fprintf(stderr,
                 "%s: audio: driver %s, %d Hz, %d channel(s), %d frames a buffer (%.2f ms), "
                 "output %.2f ms behind the clock\n",
                 PROGRAM, SDL_GetCurrentAudioDriver(), have.freq, have.channels,
                 AUDIO_BUFFER_FRAMES, AUDIO_BUFFER_NS / 1e6, AUDIO_LATENCY_NS / 1e6);
  }
  SDL_PauseAudioDevice(AUDIO_DEVICE, 0);
}

void close_audio() {
  if (AUDIO_DEVICE == 0) return;
  SDL_CloseAudioDevice(AUDIO_DEVICE);
  AUDIO_DEVICE = 0;
  if (AUDIO_DEBUG) {
    std::fprintf(stderr, "%s: audio: %llu underruns, %llu resyncs in %.1f s\n", PROGRAM,
                 static_cast<unsigned long long>(AUDIO_UNDERRUNS.load()),
                 static_cast<unsigned long long>(AUDIO_RESYNCS.load()),
                 (sdl_host::now_ns() - AUDIO_OPENED_NS) / 1e9);
  }
}

void audio_stats(sdl_host::Stats* stats) {
  stats->audio_underruns = AUDIO_UNDERRUNS.load();
  stats->audio_resyncs = AUDIO_RESYNCS.load();
  stats->audio_open = AUDIO_DEVICE != 0;
  stats->audio_buffer_frames = AUDIO_BUFFER_FRAMES;
  stats->audio_latency_ns = AUDIO_LATENCY_NS;
}

}  // namespace sdl_internal

using namespace sdl_internal;

// ---- host.h ----

void HOST_SPEAKER_TONE(unsigned hz) { post_audio({0, AudioCommand::SPEAKER_TONE, hz}); }

void HOST_SPEAKER_OFF() { post_audio({0, AudioCommand::SPEAKER_OFF, 0}); }

bool HOST_AUDIO_PRESENT() {
  bool card = false;
  if (replayed_card(&card)) return card;  // the recorded machine's card
  return AUDIO_DEVICE != 0 && SOUND_CARD_WANTED;
}

void HOST_OPL_WRITE(uint8_t reg, uint8_t value) {
  post_audio({0, AudioCommand::OPL_WRITE, static_cast<uint32_t>(reg) << 8 | value});
}

void HOST_DSP_PLAY(const HOST_PCM_SEGMENT* segments, uint32_t count) {
  std::shared_ptr<const DspSample> sample = MAKE_DSP_SAMPLE(segments, count);
  const uint64_t now = sdl_host::now_ns();
  DSP_END_NS = now + sample->length_ns;
  observed_dsp_play(sample->length_ns);
  if (AUDIO_DEVICE == 0) return;
  MIXER->post({now, AudioCommand::DSP_PLAY, 0, std::move(sample)});
}

void HOST_DSP_STOP() {
  DSP_END_NS = 0;
  observed_dsp_stop();
  post_audio({0, AudioCommand::DSP_STOP, 0});
}

bool HOST_DSP_PLAYING() {
  if (OBSERVED) return observed_dsp_playing();
  pump();
  const uint64_t now = sdl_host::now_ns();
  keep_time_polling(now);
  const bool playing = now < DSP_END_NS;
  if (playing) sleep_until(now + POLL_SLEEP_NS);  // a loop waiting for the end yields
  return playing;
}

void HOST_SET_LEVELS(uint8_t fm, uint8_t dsp) { post_audio(SET_LEVELS_COMMAND(fm, dsp)); }
