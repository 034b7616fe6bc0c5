// The collection's dialog pictures reach the program: its embedded resources serve each of them
// as a bitmap that the program's decoder reads.
#include <gtest/gtest.h>

#include "platform/dib.h"
#include "platform/embedded_module.h"
#include "resources/dialog_pictures.h"
#include "resources/program_resources.h"

namespace nb {
namespace {

TEST(EmbeddedDialogPictures, EveryOneIsABitmapResourceOfTheProgram) {
  InitProgramResources();
  const EmbeddedResourceModule module(ProgramStringTable(), kProgramResourceRoot);
  for (uint32_t id = kBitmapHallOfFame; id < kBitmapFirstLed + kLedCount; ++id) {
    const auto dib = module.LoadBitmapDib(id);
    ASSERT_TRUE(dib.has_value()) << "bitmap " << id;
    EXPECT_TRUE(DecodeDib(*dib).has_value()) << "bitmap " << id;
  }
}

}  // namespace
}  // namespace nb
