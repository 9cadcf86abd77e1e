#include "builtins/sound/id3_reader.h"

#include <gmock/gmock.h>
#include <zlib.h>

#include "builtins/sound/sound_id3.h"
#include "foundation/bytes/byte_reader.h"
#include "support/test_player.h"

namespace lirra {
namespace {

std::string Id3Number(size_t value, int bitsPerByte) {
  std::string bytes;
  for (int i = 3; i >= 0; --i)
    bytes += static_cast<char>(value >> (i * bitsPerByte) & ((1 << bitsPerByte) - 1));
  return bytes;
}

// In the texts below, '~' stands for a zero byte.
std::string WithZeros(std::string text) {
  std::replace(text.begin(), text.end(), '~', '\0');
  return text;
}

std::string Id3Frame(const std::string& id, const std::string& body, char format = 0, int sizeBits = 8) {
  return id + Id3Number(body.size(), sizeBits) + '\0' + format + body;
}

std::string Id3Tag(char version, const std::string& body, char flags = 0) {
  return std::string("ID3") + version + '\0' + flags + Id3Number(body.size(), 7) + body;
}

std::string Id3Compressed(const std::string& body, size_t announced) {
  std::string bytes(compressBound(body.size()), 0);
  uLongf size = bytes.size();
  compress(reinterpret_cast<Bytef*>(bytes.data()), &size, AsBytes(body).data(), body.size());
  return Id3Frame("TALB", Id3Number(announced, 8) + bytes.substr(0, size), '\x80');
}

std::string Id3Listing(const std::optional<std::vector<Id3::Field>>& fields) {
  std::string text = fields ? "" : "no tag";
  for (const Id3::Field& field : fields.value_or(std::vector<Id3::Field>()))
    text += field.name + "=" + field.text + ";";
  return text;
}

TEST(Id3Reader, ReadsVersion2Frames) {
  const auto frame = [](const char* id, const char* body, char format = 0) {
    return Id3Frame(id, WithZeros(body), format);
  };
  const std::string last = frame("TRCK", "~9");
  const std::string big = '\0' + std::string(2 << 20, 'x');
  const std::pair<std::string, std::string> cases[] = {
      {Id3Tag(3, frame("TIT2", "~caf\xE9~more") + frame("APIC", "~x") + frame("TPE1", "\3é")),
       "TIT2=café;TPE1=é;"},
      {Id3Tag(3, frame("TIT2", "\1\xFF\xFEh~\x3D\xD8~\xDE") + frame("TALB", "\2\xD8\x3D~x~y")),
       "TIT2=h😀;TALB=y;"},
      {Id3Tag(3, frame("COMM", "~engabout~text") + frame("WXXX", "\1~d~~url")), "COMM=text;WXXX=url;"},
      {Id3Tag(3, frame("TIT2", "\4x") + frame("TALB", "") + frame("TYER", "k~x", 0x40) +
                     frame("TCON", "g~x", 0x20)),
       "TCON=x;"},
      {Id3Tag(3, "TIT2" + WithZeros("~~~\3~~~\xFF~x") + last, '\x80'), "TIT2=ÿx;TRCK=9;"},
      {Id3Tag(3, WithZeros("~~~\2ab") + last, 0x40), "TRCK=9;"},
      {Id3Tag(4, WithZeros("~~~\6ab") + frame("TIT2", "size~\xFF~x", 0x03), 0x40), "TIT2=ÿx;"},
      {Id3Tag(4, Id3Frame("PRIV", std::string(200, 'p'), 0, 7) + last + std::string(20, 0) + last),
       "TRCK=9;"},
      {Id3Tag(3, Id3Compressed(WithZeros("~zip"), 4) + last), "TALB=zip;TRCK=9;"},
      {Id3Tag(3, last + Id3Compressed(WithZeros("~zip"), 5) + last), "TRCK=9;"},
      {Id3Tag(3, Id3Compressed(big, big.size()) + last), ""},
      {Id3Tag(3, last + "TIT2" + Id3Number(0xFFFFFFFF, 8) + "abcdef"), "TRCK=9;"},
      {Id3Tag(4, WithZeros("~~~~") + last, 0x40), ""},
      {Id3Tag(4, frame("TIT2", "~zip", 0x08) + last), "TRCK=9;"},
      {Id3Tag(2, last), "no tag"},
      {Id3Tag(3, last, 0x20), "no tag"},
      {Id3Tag(3, last).substr(0, 15), "no tag"},
  };
  for (const auto& [tag, expected] : cases) EXPECT_EQ(Id3Listing(Id3::ReadVersion2(AsBytes(tag))), expected);
}

TEST(Id3Reader, ReadsVersion1Fields) {
  std::string tag =
      WithZeros("TAGsong\xE9 \t~junk") + std::string(78, ' ') + "1999" + std::string(30, 'c') + '\14';
  const std::string start = "songname=songé;artist=;album=;year=1999;comment=" + std::string(28, 'c');
  EXPECT_EQ(Id3Listing(Id3::ReadVersion1(AsBytes("audio" + tag))), start + "cc;genre=12;");
  tag[125] = 0;
  EXPECT_EQ(Id3Listing(Id3::ReadVersion1(AsBytes(tag))), start + ";track=99;genre=12;");
  EXPECT_TRUE(Id3::ReadVersion1(AsBytes(tag + "x")).empty());
}

TEST(Id3Reader, ATagThatArrivesInPiecesIsReportedOnce) {
  const std::string file = Id3Tag(3, Id3Frame("TIT2", WithZeros("~a long title"))) + std::string(40, 'x');
  CollectedId3Tags tags;
  std::vector<bool> reports;
  for (size_t i = 0; i < 60; i += 12)
    reports.push_back(tags.Collect(AsBytes(file).subspan(i, 12), Sound::Id3Block::First));
  EXPECT_THAT(reports, testing::ElementsAre(false, false, true, false, false));
}

TEST(Id3Reader, ScriptsSeeTheTagOfAnAttachedSound) {
  const std::string data =
      Id3Tag(3, Id3Frame("COMM", WithZeros("~eng~one")) + Id3Frame("TYER", WithZeros("~2001")) +
                    Id3Frame("COMM", WithZeros("~eng~two")) + std::string(128, 0));
  build::Movie movie;
  movie.Export(
      "song", movie.Define(build::Sound{{.codec = build::SoundFormat::kMp3}, 1, {data.begin(), data.end()}}));
  movie.Script(R"(s = new Sound(); s.attachSound('song'); s.id3 = 1; tag = s.id3;
                  trace([tag.comment, tag.COMM.join('+'), tag.year, tag.TYER, new Sound().id3]);)");
  TestPlayer player;
  player.Play(movie);
  EXPECT_EQ(player.TakeTrace(), "two,one+two,2001,2001,undefined\n");
}

}  // namespace
}  // namespace lirra
