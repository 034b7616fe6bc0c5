// The string table compiler run on small tables: the optional names become the constants of
// the id header, and every mistake in a name stops it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>

#include "tests/support/temp_dir.h"

namespace {

class StrtabTest : public ::testing::Test {
 protected:
  // The tool's exit code for a table of these lines; the header lands in Header().
  int RunIds(const std::string& lines) {
    {
      std::ofstream o(Table(), std::ios::binary);
      o << lines;
    }
    const std::string cmd =
        std::string(NB_STRTAB_EXECUTABLE) + " --ids " + Table() + " " + Header() + " 2>/dev/null";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Table() const { return dir_.Path() + "/strings.txt"; }
  std::string Header() const { return dir_.Path() + "/text_ids.h"; }
  std::string HeaderText() const {
    std::ifstream in(Header(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  nb::test::TempDir dir_{"numbra-strtab"};
};

TEST_F(StrtabTest, NamedLinesBecomeConstantsAndUnnamedOnesStayOut) {
  ASSERT_EQ(RunIds("# comment\n"
                   "537 StopAutoRunFirst \"Bitte zuerst stoppen.\"\n"
                   "538 \"ohne Namen\"\n"
                   "1070 RestartWarning \"zwei\\nZeilen\"\n"),
            0);
  const std::string h = HeaderText();
  EXPECT_NE(h.find("enum class TextId : int32_t {"), std::string::npos);
  EXPECT_NE(h.find("  StopAutoRunFirst = 537,"), std::string::npos);
  EXPECT_NE(h.find("  RestartWarning = 1070,"), std::string::npos);
  EXPECT_EQ(h.find("538"), std::string::npos);
  // A line feed of the text stays an escape: the comment keeps to its line.
  EXPECT_NE(h.find("// \"zwei\\nZeilen\"\n"), std::string::npos);
}

struct BadTable {
  const char* Why;
  const char* Lines;
};

// Names each case by its mistake in the test list, not by the bytes of its pointers.
void PrintTo(const BadTable& t, std::ostream* os) {
  *os << t.Why;
}

class StrtabBadTableTest : public StrtabTest, public ::testing::WithParamInterface<BadTable> {};

TEST_P(StrtabBadTableTest, StopsTheBuild) {
  EXPECT_EQ(RunIds(GetParam().Lines), 1) << GetParam().Why;
}

INSTANTIATE_TEST_SUITE_P(Mistakes, StrtabBadTableTest,
                         ::testing::Values(BadTable{"name twice", "1 Same \"a\"\n2 Same \"b\"\n"},
                                           BadTable{"number twice", "1 A \"a\"\n1 B \"b\"\n"},
                                           BadTable{"name not letters and digits",
                                                    "1 No-Name \"a\"\n"},
                                           BadTable{"name glued to the number", "1Name \"a\"\n"},
                                           BadTable{"name without text", "1 Name\n"}));

}  // namespace
