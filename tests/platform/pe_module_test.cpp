#include "platform/pe_module.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "dib_test_writer.h"
#include "fixtures/fixture_images.h"
#include "pe_test_image.h"
#include "platform/dib.h"

namespace nb {
namespace {

using testing::BuildPeImage;
using testing::Get32;
using testing::PeLayout;
using testing::Set16;
using testing::Set32;
using testing::StringBlock;
using testing::TestResource;
using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes Text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

std::string FixturePath(const std::string& name) {
  return std::string(NB_PE_FIXTURE_DIR) + "/" + name;
}

// ---- The resource libraries that windres and ld build from tests/platform/fixtures ----

class PeFixtureDll : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    bytes_ = ReadFile(FixturePath("pe_full_" + GetParam() + ".dll"));
    ASSERT_FALSE(bytes_.empty());
    module_ = PeResourceModule::Parse(bytes_);
    ASSERT_NE(module_, nullptr);
  }
  Bytes bytes_;
  std::unique_ptr<PeResourceModule> module_;
};

TEST_P(PeFixtureDll, IsThePeFormatOfItsTarget) {
  uint32_t pe = Get32(bytes_, 0x3C);
  uint32_t magic = bytes_.at(pe + 24) | bytes_.at(pe + 25) << 8;
  EXPECT_EQ(magic, GetParam() == "32" ? 0x10Bu : 0x20Bu);
}

TEST_P(PeFixtureDll, ListsTheNumericResources) {
  EXPECT_EQ(module_->ResourceIds(kRtString), (std::vector<uint32_t>{1, 2, 7, 32, 251, 4096}));
  EXPECT_EQ(module_->ResourceIds(kRtRcData),
            (std::vector<uint32_t>{200, 201, 202, 203, 204, 205, 300, 301}));
  std::vector<uint32_t> bitmaps;
  for (const auto& img : fixtures::Images()) bitmaps.push_back(img.ResourceId);
  EXPECT_EQ(module_->ResourceIds(kRtBitmap), bitmaps);
  // The named type SKINDATA holds id 7; it must not show up under any numeric type.
  for (uint32_t type = 0; type < 32; ++type) {
    if (type == kRtString || type == kRtRcData || type == kRtBitmap) continue;
    EXPECT_TRUE(module_->ResourceIds(type).empty()) << "type " << type;
  }
}

TEST_P(PeFixtureDll, Strings) {
  struct Case {
    uint32_t Id;
    std::optional<std::string> Text;
  };
  const Case cases[] = {
      {15, "Fünfzehn"},
      {14, ""},  // an unused slot of a block that exists
      {16, "Sechzehn"},
      {17, ""},
      {100, "Test-Skin Grün"},
      {101, "Grüße ÄÖÜ"},
      {102, ""},  // stored empty
      {103, ""},
      {104, "Nach der Lücke"},
      {4000, "Viertausend €"},
      {4001, "x\xF0\x9F\x98\x80y"},
      {65535, "Letzte"},
      {500, "Привет"},  // another language
      {200, std::nullopt},
      {4016, std::nullopt},
      {65536, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(module_->LoadString(c.Id), c.Text) << "string " << c.Id;
}

TEST_P(PeFixtureDll, RcDataOfEverySize) {
  for (const auto& block : fixtures::RcDataBlocks()) {
    auto data = module_->LoadRCData(block.Id);
    ASSERT_TRUE(data) << block.Id;
    Bytes expected;
    for (uint32_t i = 0; i < block.Size; ++i)
      expected.push_back(fixtures::RcDataByte(block.Size, i));
    EXPECT_EQ(*data, expected) << block.Id;
  }
  EXPECT_EQ(module_->LoadRCData(206), std::nullopt);
  EXPECT_EQ(module_->LoadBitmapDib(200), std::nullopt) << "types must not mix";
}

TEST_P(PeFixtureDll, AnyLanguageIsAcceptedAndTheFirstWins) {
  EXPECT_EQ(module_->LoadRCData(300), Text("nur deutsch"));
  // 0x407 sorts before 0x409.
  EXPECT_EQ(module_->LoadRCData(301), Text("deutsch"));
}

TEST_P(PeFixtureDll, BitmapsDecodeToTheirSourceImages) {
  for (const auto& src : fixtures::Images()) {
    SCOPED_TRACE(src.File);
    auto dib = module_->LoadBitmapDib(src.ResourceId);
    ASSERT_TRUE(dib);
    auto img = DecodeDib(*dib);
    ASSERT_TRUE(img);
    ASSERT_EQ(img->Width, src.Width);
    ASSERT_EQ(img->Height, src.Height);
    int wrong = 0;
    for (int32_t y = 0; y < src.Height; ++y)
      for (int32_t x = 0; x < src.Width; ++x)
        if (img->Pixel(x, y) != fixtures::ExpectedColor(src, x, y) && ++wrong <= 3)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << img->Pixel(x, y)
                        << ", expected " << fixtures::ExpectedColor(src, x, y);
    EXPECT_EQ(wrong, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, PeFixtureDll, ::testing::Values("32", "64"));

TEST(PeFixtureDlls, ThirtyTwoAndSixtyFourBitReadTheSame) {
  for (std::string name : {"pe_full", "pe_small"}) {
    auto a = PeResourceModule::Parse(ReadFile(FixturePath(name + "_32.dll")));
    auto b = PeResourceModule::Parse(ReadFile(FixturePath(name + "_64.dll")));
    ASSERT_NE(a, nullptr) << name;
    ASSERT_NE(b, nullptr) << name;
    for (uint32_t type : {kRtBitmap, kRtString, kRtRcData}) {
      auto ids = a->ResourceIds(type);
      EXPECT_FALSE(ids.empty());
      EXPECT_EQ(ids, b->ResourceIds(type)) << name << " type " << type;
      for (uint32_t id : ids) {
        auto ra = a->FindResource(type, id);
        auto rb = b->FindResource(type, id);
        ASSERT_TRUE(ra && rb) << name << " " << type << "/" << id;
        EXPECT_TRUE(std::equal(ra->begin(), ra->end(), rb->begin(), rb->end()))
            << name << " " << type << "/" << id;
      }
    }
  }
}

// ---- Files ----

class PeOpenFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("nb_pe_test_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(PeOpenFile, ReadsAFixture) {
  auto m = OpenPeResourceModuleFile(FixturePath("pe_small_32.dll"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->LoadString(100), "Klein");
  EXPECT_EQ(m->LoadString(101), "Ä");
}

TEST_F(PeOpenFile, RefusesWhatIsNoRegularFile) {
  EXPECT_EQ(OpenPeResourceModuleFile((dir_ / "missing.dll").string()), nullptr);
  EXPECT_EQ(OpenPeResourceModuleFile(dir_.string()), nullptr);
  // A FIFO would block a reader forever.
  auto fifo = dir_ / "fifo.dll";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(OpenPeResourceModuleFile(fifo.string()), nullptr);
}

TEST_F(PeOpenFile, RefusesFilesAboveTheSizeLimit) {
  // A valid image padded past the limit: sparse, so it costs no disk space.
  auto path = dir_ / "big.dll";
  {
    std::ofstream out(path, std::ios::binary);
    Bytes b = ReadFile(FixturePath("pe_small_32.dll"));
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  std::filesystem::resize_file(path, kMaxModuleFileSize + 1);
  EXPECT_EQ(OpenPeResourceModuleFile(path.string()), nullptr);
  std::filesystem::resize_file(path, kMaxModuleFileSize);
  EXPECT_NE(OpenPeResourceModuleFile(path.string()), nullptr);
}

TEST(PeParse, RefusesDataAboveTheSizeLimit) {
  Bytes b = ReadFile(FixturePath("pe_small_32.dll"));
  b.resize(kMaxModuleFileSize + 1);
  EXPECT_EQ(OpenPeResourceModule(std::move(b)), nullptr);
}

// ---- Images built in memory ----

Bytes Dib2x2() {
  testing::DibLayout s{.Width = 2, .Height = 2, .BitCount = 24};
  s.Pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  return testing::PackDib(s);
}

// Indices into this list name the resources in the cases below.
enum : size_t { kNames, kShortBlock, kRc100, kRcEmpty, kRcGerman, kRcEnglish, kRcNamed, kBitmap };

std::vector<TestResource> Sample() {
  return {
      {kRtString, 7, "", 0x409, StringBlock({u"", u"", u"", u"", u"Name", u"Gr\u00fc\u00dfe"})},
      {kRtString, 1, "", 0x409, StringBlock({u"eins", u"zwei"}, false)},
      {kRtRcData, 100, "", 0x407, Bytes(258, 0xAB)},
      {kRtRcData, 101, "", 0x409, {}},
      {kRtRcData, 105, "", 0x407, Text("de")},
      {kRtRcData, 105, "", 0x409, Text("en")},
      {kRtRcData, 0, "SKIN", 0x409, Text("named")},
      {kRtBitmap, 100, "", 0x409, Dib2x2()},
  };
}

// Every numeric resource that is first in its language list reads back exactly, except those
// in `missing`, which read as absent.
void ExpectResources(const PeResourceModule& m, const std::vector<TestResource>& res,
                     const std::set<size_t>& missing) {
  std::set<std::pair<uint32_t, uint32_t>> seen;
  for (size_t i = 0; i < res.size(); ++i) {
    if (!res[i].Name.empty() || !seen.insert({res[i].Type, res[i].Id}).second) continue;
    auto got = m.FindResource(res[i].Type, res[i].Id);
    if (missing.count(i)) {
      EXPECT_FALSE(got) << "resource " << i << " should be missing";
    } else if (!got) {
      ADD_FAILURE() << "resource " << i << " is missing";
    } else {
      EXPECT_EQ(Bytes(got->begin(), got->end()), res[i].Data) << "resource " << i;
    }
  }
}

class PeImage : public ::testing::TestWithParam<bool> {};

TEST_P(PeImage, ReadsEveryKindOfResource) {
  auto res = Sample();
  auto m = PeResourceModule::Parse(BuildPeImage(res, GetParam()).Bytes);
  ASSERT_NE(m, nullptr);
  ExpectResources(*m, res, {});
  EXPECT_EQ(m->ResourceIds(kRtRcData), (std::vector<uint32_t>{100, 101, 105}));
  EXPECT_EQ(m->LoadString(100), "Name");
  EXPECT_EQ(m->LoadString(101), "Grüße");
  EXPECT_EQ(m->LoadString(96), "");
  EXPECT_EQ(m->LoadString(112), std::nullopt);
  EXPECT_EQ(m->LoadString(0), "eins");
  EXPECT_EQ(m->LoadString(1), "zwei");
  EXPECT_EQ(m->LoadString(2), std::nullopt) << "beyond the end of a short block";
  EXPECT_EQ(m->LoadRCData(101), Bytes());
  EXPECT_EQ(m->LoadRCData(105), Text("de"));
  auto dib = m->LoadBitmapDib(100);
  ASSERT_TRUE(dib);
  auto img = DecodeDib(*dib);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->Pixel(0, 1), 0xFF030201u);
}

TEST_P(PeImage, StringBlockDamage) {
  auto res = Sample();
  {
    // Odd length: the last string loses its final byte.
    PeLayout L = BuildPeImage(res, GetParam());
    Set32(L.Bytes, L.Resources[kShortBlock].DataEntry + 4,
          static_cast<uint32_t>(res[kShortBlock].Data.size() - 1));
    auto m = PeResourceModule::Parse(L.Bytes);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->LoadString(0), "eins");
    EXPECT_EQ(m->LoadString(1), std::nullopt);
  }
  {
    // A length word that runs past the block.
    PeLayout L = BuildPeImage(res, GetParam());
    Set16(L.Bytes, L.Resources[kShortBlock].Data + 2 + 8, 0xFFFF);
    auto m = PeResourceModule::Parse(L.Bytes);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->LoadString(0), "eins");
    EXPECT_EQ(m->LoadString(1), std::nullopt);
    EXPECT_EQ(m->LoadString(100), "Name");
  }
  {
    // An unpaired surrogate cannot crash the conversion.
    auto odd = res;
    odd[kShortBlock].Data = StringBlock({std::u16string(1, char16_t(0xD800)), u"x\xDC00"}, false);
    auto m = PeResourceModule::Parse(BuildPeImage(odd, GetParam()).Bytes);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->LoadString(0), "\xEF\xBF\xBD");
    EXPECT_EQ(m->LoadString(1), "x\xEF\xBF\xBD");
  }
}

enum class Outcome { NotAModule, Opens };
struct Damage {
  std::string Name;
  std::function<void(PeLayout&)> Apply;
  Outcome Result;
  std::set<size_t> Missing;  // with Opens
};

constexpr uint32_t kDir = 0x80000000u;
size_t InRsrc(const PeLayout& L, size_t fileOffset) {
  return fileOffset - L.Rsrc;
}

const std::set<size_t> kAll = {kNames, kShortBlock, kRc100, kRcEmpty, kRcGerman, kBitmap};

std::vector<Damage> DamageTable() {
  return {
      {"NotMz", [](PeLayout& L) { L.Bytes[0] = 'X'; }, Outcome::NotAModule, {}},
      {"PeOffsetPastTheEnd",
       [](PeLayout& L) { Set32(L.Bytes, 0x3C, static_cast<uint32_t>(L.Bytes.size() - 10)); },
       Outcome::NotAModule,
       {}},
      {"PeOffsetHuge",
       [](PeLayout& L) { Set32(L.Bytes, 0x3C, 0xFFFFFFF0); },
       Outcome::NotAModule,
       {}},
      {"NoPeSignature", [](PeLayout& L) { L.Bytes[L.Pe + 2] = 1; }, Outcome::NotAModule, {}},
      {"UnknownOptionalHeaderMagic",
       [](PeLayout& L) { Set16(L.Bytes, L.Optional, 0x107); },
       Outcome::NotAModule,
       {}},
      {"OptionalHeaderEndsBeforeTheResourceEntry",
       [](PeLayout& L) {
         Set16(L.Bytes, L.Pe + 20, static_cast<uint32_t>(L.ResourceDirEntry + 7 - L.Optional));
       },
       Outcome::NotAModule,
       {}},
      {"OptionalHeaderPastTheEnd",
       [](PeLayout& L) { Set16(L.Bytes, L.Pe + 20, 0xFFFF); },
       Outcome::NotAModule,
       {}},
      {"OnlyTwoDataDirectories",
       [](PeLayout& L) { Set32(L.Bytes, L.DirectoryCount, 2); },
       Outcome::NotAModule,
       {}},
      {"NoResourceDirectory",
       [](PeLayout& L) { Set32(L.Bytes, L.ResourceDirEntry, 0); },
       Outcome::NotAModule,
       {}},
      {"ResourceRvaInNoSection",
       [](PeLayout& L) { Set32(L.Bytes, L.ResourceDirEntry, 0x9000); },
       Outcome::NotAModule,
       {}},
      {"SectionTablePastTheEnd",
       [](PeLayout& L) { Set16(L.Bytes, L.Pe + 6, 0xFFFF); },
       Outcome::NotAModule,
       {}},
      {"ResourceSectionDataPastTheEnd",
       [](PeLayout& L) {
         Set32(L.Bytes, L.RsrcSectionHeader + 20, static_cast<uint32_t>(L.Bytes.size() + 0x200));
       },
       Outcome::NotAModule,
       {}},
      {"ResourceSectionClaimsHugeSizes",
       [](PeLayout& L) {
         Set32(L.Bytes, L.RsrcSectionHeader + 8, 0xFFFFFFFF);
         Set32(L.Bytes, L.RsrcSectionHeader + 16, 0xFFFFFFFF);
       },
       Outcome::Opens,
       {}},
      {"ResourceSectionAtTheTopOfTheAddressSpace",
       [](PeLayout& L) {
         Set32(L.Bytes, L.RsrcSectionHeader + 12, 0xFFFFF000);
         Set32(L.Bytes, L.ResourceDirEntry, 0xFFFFF000);
       },
       Outcome::Opens, kAll},
      {"RootCountsHuge",
       [](PeLayout& L) {
         Set16(L.Bytes, L.Rsrc + 12, 0xFFFF);
         Set16(L.Bytes, L.Rsrc + 14, 0xFFFF);
       },
       Outcome::NotAModule,
       {}},
      {"SubdirectoryPastTheEnd",
       [](PeLayout& L) { Set32(L.Bytes, L.Resources[kNames].TypeEntry + 4, kDir | 0x7FFFFFF0); },
       Outcome::NotAModule,
       {}},
      {"SubdirectoryLoopsToTheRoot",
       [](PeLayout& L) { Set32(L.Bytes, L.Resources[kRc100].NameEntry + 4, kDir); },
       Outcome::NotAModule,
       {}},
      {"DirectoryContainsItself",
       [](PeLayout& L) {
         const auto& r = L.Resources[kRc100];
         Set32(L.Bytes, r.NameEntry + 4, kDir | static_cast<uint32_t>(InRsrc(L, r.TypeDir)));
       },
       Outcome::NotAModule,
       {}},
      {"TwoTypesShareADirectory",
       [](PeLayout& L) {
         Set32(L.Bytes, L.Resources[kRc100].TypeEntry + 4,
               Get32(L.Bytes, L.Resources[kNames].TypeEntry + 4));
       },
       Outcome::NotAModule,
       {}},
      {"TypeEntryIsALeaf",
       [](PeLayout& L) {
         const auto& r = L.Resources[kNames];
         Set32(L.Bytes, r.TypeEntry + 4, static_cast<uint32_t>(InRsrc(L, r.DataEntry)));
       },
       Outcome::NotAModule,
       {}},
      {"LanguageEntryIsADirectory",
       [](PeLayout& L) {
         const auto& r = L.Resources[kRc100];
         Set32(L.Bytes, r.LangEntry + 4, kDir | static_cast<uint32_t>(InRsrc(L, r.DataEntry)));
       },
       Outcome::NotAModule,
       {}},
      {"DataEntryPastTheEnd",
       [](PeLayout& L) { Set32(L.Bytes, L.Resources[kRc100].LangEntry + 4, 0x7FFFFFF0); },
       Outcome::NotAModule,
       {}},
      {"DataRvaInNoSection",
       [](PeLayout& L) { Set32(L.Bytes, L.Resources[kRc100].DataEntry, 0x9000); },
       Outcome::Opens,
       {kRc100}},
      {"DataRunsPastTheSection",
       [](PeLayout& L) {
         Set32(L.Bytes, L.Resources[kRc100].DataEntry + 4,
               static_cast<uint32_t>(L.Bytes.size() - L.Rsrc));
       },
       Outcome::Opens,
       {kRc100}},
      {"DataRvaPlusSizeWraps",
       [](PeLayout& L) {
         Set32(L.Bytes, L.Resources[kRc100].DataEntry, 0xFFFFFFF0);
         Set32(L.Bytes, L.Resources[kRc100].DataEntry + 4, 0x20);
       },
       Outcome::Opens,
       {kRc100}},
      {"DataSizeHuge",
       [](PeLayout& L) { Set32(L.Bytes, L.Resources[kBitmap].DataEntry + 4, 0xFFFFFFFF); },
       Outcome::Opens,
       {kBitmap}},
      {"IdEntryTurnedIntoAName",
       [](PeLayout& L) { Set32(L.Bytes, L.Resources[kRc100].NameEntry, kDir | 0x7FFFFFF0); },
       Outcome::Opens,
       {kRc100}},
      {"IdAboveSixteenBits",
       [](PeLayout& L) { Set32(L.Bytes, L.Resources[kRc100].NameEntry, 0x10064); },
       Outcome::Opens,
       {kRc100}},
      {"TypeTurnedIntoAName",
       [](PeLayout& L) { Set32(L.Bytes, L.Resources[kRc100].TypeEntry, kDir | 0x10); },
       Outcome::Opens,
       {kRc100, kRcEmpty, kRcGerman}},
      {"EmptyRoot", [](PeLayout& L) { Set16(L.Bytes, L.Rsrc + 14, 0); }, Outcome::Opens, kAll},
  };
}

class PeDamage : public ::testing::TestWithParam<std::tuple<Damage, bool>> {};

TEST_P(PeDamage, FailsCleanly) {
  const auto& [damage, pe32Plus] = GetParam();
  auto res = Sample();
  PeLayout L = BuildPeImage(res, pe32Plus);
  damage.Apply(L);
  auto m = PeResourceModule::Parse(L.Bytes);
  if (damage.Result == Outcome::NotAModule) {
    EXPECT_EQ(m, nullptr);
    return;
  }
  ASSERT_NE(m, nullptr);
  ExpectResources(*m, res, damage.Missing);
}

INSTANTIATE_TEST_SUITE_P(Table, PeDamage,
                         ::testing::Combine(::testing::ValuesIn(DamageTable()), ::testing::Bool()),
                         [](const auto& info) {
                           return std::get<0>(info.param).Name +
                                  (std::get<1>(info.param) ? "_Pe32Plus" : "_Pe32");
                         });

// A cut before the end of the directory tree leaves no module; a later cut loses exactly the
// resources whose data it reaches.
TEST_P(PeImage, TruncatedAtEveryByte) {
  auto res = Sample();
  PeLayout L = BuildPeImage(res, GetParam());
  for (size_t cut = 0; cut <= L.Bytes.size(); ++cut) {
    Bytes b(L.Bytes.begin(), L.Bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    auto m = PeResourceModule::Parse(b);
    if (cut < L.TreeEnd) {
      ASSERT_EQ(m, nullptr) << "cut at " << cut;
      continue;
    }
    ASSERT_NE(m, nullptr) << "cut at " << cut;
    std::set<size_t> missing;
    for (size_t i = 0; i < res.size(); ++i)
      if (L.Resources[i].Data + res[i].Data.size() > cut) missing.insert(i);
    SCOPED_TRACE("cut at " + std::to_string(cut));
    ExpectResources(*m, res, missing);
  }
}

// Any single byte of the headers and the tree set to any of a few values: the image is refused,
// or whatever opens answers every query from inside the image it was given.
TEST_P(PeImage, EverySingleByteCorruption) {
  PeLayout L = BuildPeImage(Sample(), GetParam());
  for (size_t at = 0; at < L.TreeEnd; ++at) {
    for (uint8_t v : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x80}, uint8_t(L.Bytes[at] ^ 1)}) {
      Bytes b = L.Bytes;
      b[at] = v;
      // The module keeps the image it is given: the vector's buffer moves into it.
      const auto begin = reinterpret_cast<uintptr_t>(b.data());
      const auto end = begin + b.size();
      auto m = PeResourceModule::Parse(std::move(b));
      if (!m) continue;
      SCOPED_TRACE("byte " + std::to_string(at) + " set to " + std::to_string(v));
      for (uint32_t type : {kRtBitmap, kRtString, kRtRcData})
        for (uint32_t id : m->ResourceIds(type)) {
          const auto r = m->FindResource(type, id);
          if (!r) continue;
          const auto first = reinterpret_cast<uintptr_t>(r->data());
          ASSERT_TRUE(first >= begin && first <= end && r->size() <= end - first)
              << "resource " << type << "/" << id << " of " << r->size() << " bytes at "
              << first - begin << " lies outside the image of " << end - begin;
          if (type == kRtBitmap) DecodeDib(*r);
          if (type == kRtRcData) {
            EXPECT_EQ(m->LoadRCData(id), Bytes(r->begin(), r->end()));
          }
          if (type != kRtString) continue;
          for (uint32_t s = 0; s < 16; ++s) {
            // At most three bytes of UTF-8 for each UTF-16 unit of the block.
            const auto text = m->LoadString(((id - 1) << 4) + s);
            if (text) {
              EXPECT_LE(2 * text->size(), 3 * r->size()) << "string " << (((id - 1) << 4) + s);
            }
          }
        }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, PeImage, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Pe32Plus" : "Pe32"; });

}  // namespace
}  // namespace nb
