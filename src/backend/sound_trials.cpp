/*
 * Turns a sound file into a list of checks, picked by its extension, that each return a problem or
 * nothing. An Ogg file gets one check that walks its page headers without decoding, then others
 * that decode consecutive stretches of samples. Each decoding check opens the file anew, so
 * threads running them side by side share no decoder state. A WAV file has a single check.
 */
#include "backend/sound_trials.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <fstream>
#include <iterator>

namespace backend {
namespace {

namespace fs = std::filesystem;

// The length of each part decoded on its own: a music track is shared among several threads.
constexpr double partSeconds = 4;

std::string seconds(double value) {
  return std::to_string(static_cast<int>(value)) + "." +
         std::to_string(static_cast<int>(value * 10) % 10) + " s";
}

// The mixer plays a stream to its last page: one cut short, even at a page's end, is not whole.
std::optional<std::string> streamProblem(const fs::path& file) {
  // A file that is empty or cannot be opened yields no bytes: the loop is skipped, flags stays 0,
  // and the missing last page is reported.
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  constexpr std::size_t header = 27;
  constexpr unsigned endOfStream = 0x04;
  std::size_t page = 0;
  unsigned flags = 0;
  while (page < bytes.size()) {
    // The order of the tests matters: byte 26 of the header, the number of lacing values after it,
    // may be read only once the whole header is known to fit.
    if (bytes.size() - page < header || bytes.compare(page, 4, "OggS") != 0 ||
        bytes.size() - page - header < byte(page + 26))
      return file.string() + ": a sound whose pages break off at byte " + std::to_string(page);
    std::size_t body = 0;
    // The body is as long as its lacing values add up to: three values of 255, 255 and 10 make 520
    // bytes, so the next page starts 27 + 3 + 520 = 550 bytes on.
    for (std::size_t lace = 0; lace < byte(page + 26); ++lace) body += byte(page + header + lace);
    std::size_t next = page + header + byte(page + 26) + body;
    if (next > bytes.size())
      return file.string() + ": a sound cut short: its last page breaks off at byte " +
             std::to_string(bytes.size());
    flags = byte(page + 5);
    page = next;
  }
  if (!(flags & endOfStream))
    return file.string() + ": a sound cut short: its stream has no last page";
  return std::nullopt;
}

class Decoder {
 public:
  explicit Decoder(const fs::path& file) : opened_(ov_fopen(file.c_str(), &vorbis_) == 0) {}
  ~Decoder() {
    if (opened_) ov_clear(&vorbis_);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  bool opened() const { return opened_; }
  OggVorbis_File& vorbis() { return vorbis_; }

 private:
  // Must stay declared before opened_, whose initialiser fills it through ov_fopen: in the other
  // order, the zeroing here would wipe the opened stream.
  OggVorbis_File vorbis_{};
  bool opened_;
};

// Decodes the samples from `from` to `to` (to the end where `to` is negative).
std::optional<std::string> decodePart(const fs::path& file, std::int64_t from, std::int64_t to) {
  Decoder decoder(file);
  auto problem = [&](const std::string& what) {
    return file.string() + ": a sound that cannot be decoded: " + what;
  };
  if (!decoder.opened()) return problem("the decoder does not take it");
  OggVorbis_File& vorbis = decoder.vorbis();
  // This seek lands on a page start at or before `from`, so a part may decode a little of the
  // previous one again but leaves no gap.
  if (from > 0 && ov_pcm_seek_page(&vorbis, from) != 0)
    return problem("its page at " +
                   seconds(static_cast<double>(from) / ov_info(&vorbis, -1)->rate) +
                   " cannot be found");
  float** samples = nullptr;
  int section = 0;
  while (to < 0 || ov_pcm_tell(&vorbis) < to) {
    long read = ov_read_float(&vorbis, &samples, 4096, &section);
    if (read < 0) return problem("its data is damaged at " + seconds(ov_time_tell(&vorbis)));
    if (read == 0) break;
  }
  if (ov_pcm_tell(&vorbis) < (to < 0 ? ov_pcm_total(&vorbis, -1) : to))
    return problem("it ends at " + seconds(ov_time_tell(&vorbis)) + ", before its last sample");
  return std::nullopt;
}

std::vector<Trial> vorbisTrials(const fs::path& file) {
  std::vector<Trial> trials{[file] { return streamProblem(file); }};
  Decoder decoder(file);
  std::int64_t total = decoder.opened() ? ov_pcm_total(&decoder.vorbis(), -1) : 0;
  long rate = decoder.opened() ? ov_info(&decoder.vorbis(), -1)->rate : 0;
  // Without a usable length the file cannot be divided, so one trial decodes it from start to end
  // and names the problem.
  if (total <= 0 || rate <= 0) {
    trials.push_back([file] { return decodePart(file, 0, -1); });
    return trials;
  }
  auto part = static_cast<std::int64_t>(partSeconds * static_cast<double>(rate));
  for (std::int64_t from = 0; from < total; from += part) {
    // The last part runs to the end of the stream. At 44100 samples a second a part is 176400, so
    // a total of 400000 gives parts from 0, 176400 and 352800, the third with `to` at -1.
    std::int64_t to = from + part >= total ? -1 : from + part;
    trials.push_back([file, from, to] { return decodePart(file, from, to); });
  }
  return trials;
}

std::optional<std::string> waveProblem(const fs::path& file) {
  SDL_AudioSpec format;
  Uint8* samples = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.c_str(), &format, &samples, &length))
    return file.string() + ": a sound that cannot be read whole: " + SDL_GetError();
  SDL_FreeWAV(samples);
  return std::nullopt;
}

}  // namespace

std::vector<Trial> soundTrials(const fs::path& file) {
  if (file.extension() == ".ogg") return vorbisTrials(file);
  if (file.extension() == ".wav") return {[file] { return waveProblem(file); }};
  return {};
}

}  // namespace backend
