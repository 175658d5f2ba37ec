// Writes Ogg Vorbis files with libvorbis, for the long clips: the music and the stove's loops come
// out at about a tenth of their WAV size. The encoder sees the same clamped samples that a WAV
// file would hold, and the stream ends on exactly the clip's last frame, so a clip that loops
// still loops on the beat and without a gap.
#pragma once

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "dsp.h"

namespace synth {

struct VorbisSettings {
  // libvorbis's scale, -0.1 to 1.0. 0.4 is what the browser build's oggenc uses (its quality 4);
  // 0.2 would save a fifth of the bytes, but the data folder is well under its budget already.
  float quality = 0.4f;
  // A fixed serial number instead of a random one, so the same clip gives the same file.
  int serial = 1;
};

class VorbisWriter {
 public:
  VorbisWriter(std::ofstream& file, long channels, const VorbisSettings& settings) : file_(file) {
    vorbis_info_init(&info_);
    ready_ = vorbis_encode_init_vbr(&info_, channels, kSampleRate, settings.quality) == 0;
    vorbis_comment_init(&comment_);
    if (!ready_) return;
    vorbis_analysis_init(&state_, &info_);
    vorbis_block_init(&state_, &block_);
    ogg_stream_init(&stream_, settings.serial);
  }

  ~VorbisWriter() {
    if (ready_) {
      ogg_stream_clear(&stream_);
      vorbis_block_clear(&block_);
      vorbis_dsp_clear(&state_);
    }
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }

  VorbisWriter(const VorbisWriter&) = delete;
  VorbisWriter& operator=(const VorbisWriter&) = delete;

  bool Write(const std::vector<const Signal*>& channels) {
    if (!ready_) return false;
    if (!WriteHeaders()) return false;
    const size_t frames = channels.front()->size();
    constexpr size_t kChunkFrames = 4096;
    for (size_t start = 0; start < frames; start += kChunkFrames) {
      const size_t count = std::min(kChunkFrames, frames - start);
      float** buffer = vorbis_analysis_buffer(&state_, static_cast<int>(count));
      for (size_t channel = 0; channel < channels.size(); ++channel) {
        const double* from = channels[channel]->data() + start;
        float* into = buffer[channel];
        for (size_t index = 0; index < count; ++index) {
          into[index] = static_cast<float>(std::clamp(from[index], -1.0, 1.0));
        }
      }
      vorbis_analysis_wrote(&state_, static_cast<int>(count));
      if (!Drain(frames)) return false;
    }
    vorbis_analysis_wrote(&state_, 0);
    return Drain(frames) && static_cast<bool>(file_);
  }

 private:
  // The three header packets, then a page break: the first audio packet must start a new page.
  bool WriteHeaders() {
    ogg_packet identification;
    ogg_packet comments;
    ogg_packet codebooks;
    if (vorbis_analysis_headerout(&state_, &comment_, &identification, &comments, &codebooks) != 0)
      return false;
    ogg_stream_packetin(&stream_, &identification);
    ogg_stream_packetin(&stream_, &comments);
    ogg_stream_packetin(&stream_, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0) WritePage(page);
    return true;
  }

  bool Drain(size_t frames) {
    while (vorbis_analysis_blockout(&state_, &block_) == 1) {
      if (vorbis_analysis(&block_, nullptr) != 0) return false;
      if (vorbis_bitrate_addblock(&block_) != 0) return false;
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&state_, &packet) == 1) {
        // The last granule position is what tells a decoder to drop the padding of the final
        // block; libvorbis sets it, and it is pinned here so that the length cannot drift.
        if (packet.e_o_s != 0) packet.granulepos = static_cast<ogg_int64_t>(frames);
        ogg_stream_packetin(&stream_, &packet);
        ogg_page page;
        while (ogg_stream_pageout(&stream_, &page) != 0) WritePage(page);
        if (packet.e_o_s != 0) {
          while (ogg_stream_flush(&stream_, &page) != 0) WritePage(page);
        }
      }
    }
    return true;
  }

  void WritePage(const ogg_page& page) {
    file_.write(reinterpret_cast<const char*>(page.header), page.header_len);
    file_.write(reinterpret_cast<const char*>(page.body), page.body_len);
  }

  std::ofstream& file_;
  bool ready_ = false;
  vorbis_info info_{};
  vorbis_comment comment_{};
  vorbis_dsp_state state_{};
  vorbis_block block_{};
  ogg_stream_state stream_{};
};

// `channels` are the channel signals, all the same length: one for mono, two for stereo.
inline bool WriteVorbis(const std::filesystem::path& path,
                        const std::vector<const Signal*>& channels,
                        const VorbisSettings& settings = {}) {
  std::ofstream file(path, std::ios::binary);
  if (!file) return false;
  VorbisWriter writer(file, static_cast<long>(channels.size()), settings);
  return writer.Write(channels);
}

inline bool WriteVorbis(const std::filesystem::path& path, const Signal& mono,
                        const VorbisSettings& settings = {}) {
  return WriteVorbis(path, std::vector<const Signal*>{&mono}, settings);
}

inline bool WriteVorbis(const std::filesystem::path& path, const Stereo& stereo,
                        const VorbisSettings& settings = {}) {
  return WriteVorbis(path, std::vector<const Signal*>{&stereo.left, &stereo.right}, settings);
}

}  // namespace synth
