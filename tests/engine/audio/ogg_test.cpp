// OGG Vorbis clips load like WAV ones: a short tone is encoded here and read back.

#include <gtest/gtest.h>

#ifdef TORVANE_HAVE_VORBISENC
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "tests/common/scratch_dir.h"

namespace {

// Writes seconds of a 440 Hz tone, mono at 22050 Hz, as an OGG Vorbis file.
bool WriteOgg(const std::string& file, float seconds) {
  // Shared by the encoder setup, the sample count and the sine, so that pitch and length agree.
  constexpr int kRate = 22050;
  std::ofstream out(file, std::ios::binary);
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.3f) != 0) return false;
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // The serial number identifies a logical stream within the file. With just one stream, any value
  // will do.
  ogg_stream_init(&os, 7);
  ogg_packet head, comm, code;
  vorbis_analysis_headerout(&vd, &vc, &head, &comm, &code);
  // The three header packets must come before any audio, in this order. The flush after them ends
  // their page, so that audio starts on a fresh one, as Vorbis requires.
  ogg_stream_packetin(&os, &head);
  ogg_stream_packetin(&os, &comm);
  ogg_stream_packetin(&os, &code);
  ogg_page og;
  auto write = [&] {
    out.write(reinterpret_cast<const char*>(og.header), og.header_len);
    out.write(reinterpret_cast<const char*>(og.body), og.body_len);
  };
  while (ogg_stream_flush(&os, &og)) write();
  const int n = static_cast<int>(seconds * kRate);
  // The whole tone is handed over in one buffer: 0.5 s gives 11025 samples, all in channel 0.
  float** buf = vorbis_analysis_buffer(&vd, n);
  for (int i = 0; i < n; ++i) buf[0][i] = 0.4f * std::sin(2 * 3.14159265f * 440 * i / kRate);
  vorbis_analysis_wrote(&vd, n);
  // A count of zero marks the end of the input, which lets the encoder finish its last blocks and
  // flag the end of the stream.
  vorbis_analysis_wrote(&vd, 0);
  // Blocks become packets and packets fill pages; a page is written when it is full, and the flush
  // after the loop writes the rest.
  while (vorbis_analysis_blockout(&vd, &vb) == 1) {
    vorbis_analysis(&vb, nullptr);
    vorbis_bitrate_addblock(&vb);
    ogg_packet op;
    while (vorbis_bitrate_flushpacket(&vd, &op)) {
      ogg_stream_packetin(&os, &op);
      while (ogg_stream_pageout(&os, &og)) write();
    }
  }
  while (ogg_stream_flush(&os, &og)) write();
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  // Cleared last, because the encoder state refers to it.
  vorbis_info_clear(&vi);
  // False if a write to the file failed.
  return static_cast<bool>(out);
}

TEST(OggTest, AnOggClipLoadsByPathWithItsLength) {
  namespace fs = std::filesystem;
  // Declared before the runtime, so the folder outlives whatever the runtime holds from it.
  const torvane_test::ScratchDir scratch;
  const fs::path& root = scratch.path();
  fs::create_directories(root / "Resources" / "BGM");
  ASSERT_TRUE(WriteOgg((root / "Resources" / "BGM" / "tone.ogg").string(), 0.5f));
  engine::Runtime rt;
  engine::Application::set_contentPath(root.string());
  auto clip = engine::Resources::Load<engine::AudioClip>("BGM/tone");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "tone");
  EXPECT_NEAR(clip->length(), 0.5f, 0.02f);
}

}  // namespace
#endif
