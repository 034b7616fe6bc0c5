#include "regioneditor/mw_files.h"

#include <span>
#include <stdexcept>

#include "platform/mask_region.h"
#include "platform/message_dialog.h"
#include "regioneditor/edit_session.h"
#include "regioneditor/file_messages.h"
#include "regioneditor/mw_display.h"
#include "regioneditor/mw_main.h"
#include "regioneditor/picture_file.h"
#include "regioneditor/project_file.h"
#include "regioneditor/region_mask.h"
#include "regioneditor/region_script.h"
#include "ui_mw_main.h"

namespace mw {
namespace {

constexpr uint64_t kMaxProjectFileSize = 256ull * 1024 * 1024;

}  // namespace

QString RefusedShapeQuestion(int rects) {
  return QString::fromUtf8(
             "Die Form dieser Regionen hat %1 Rechtecke; das Fenster eines Skins kann höchstens "
             "%2 haben. Das Spiel meldet beim Laden des Skins \"Fehler bei Laden von "
             "Ressource-Daten aufgetreten.\" und nimmt das Standard-Skin.\n\n"
             "Die Ressourcedatei trotzdem speichern?")
      .arg(rects)
      .arg(nb::kMaxWindowShapeRects);
}

QString MaskwrightFiles::ChooseFile(const FileDialogSetup& setup) {
  return FileChooser ? FileChooser(setup) : RunFileDialog(&owner_, setup);
}

void MaskwrightFiles::OpenBitmapFile(const QString& name) {
  // Decoded first: a file that is no bitmap leaves the editor as it was.
  BitmapFile picture = ReadBitmapFile(name);
  owner_.ClearAll();
  bitmapFileName_.clear();
  owner_.Display().SetPicture(std::move(picture.Image), picture.PixelGap);
  bitmapFileName_ = name;
  owner_.UpdateDisplay(owner_.Display().HasPicture());
}

void MaskwrightFiles::Button_OpenBitmapClick() {
  const QString name = ChooseFile(OpenBitmapSetup());
  if (name.isEmpty()) return;
  OpenBitmapFile(name);
  if (owner_.Controls().Button_AddRegion->isEnabled())
    owner_.Controls().Button_AddRegion->setFocus();
}

void MaskwrightFiles::Button_StoreRCClick() {
  const TRegionList& regions = owner_.Session().Regions();
  if (const QImage* picture = owner_.Display().Picture()) {
    const GameShape shape = GameWindowShape(regions, picture->width(), picture->height());
    if (shape.Refused &&
        nb::ShowMessageDialog(RefusedShapeQuestion(shape.Rects), nb::MsgDlgType::Warning,
                              nb::mbYes | nb::mbNo, &owner_) != nb::mrYes)
      return;
  }
  const QString name = ChooseFile(SaveResourceSetup());
  if (name.isEmpty()) return;
  WriteNamedFile(name.toStdString(), RegionScript(regions), nb::FileErrorTexts::InOut);
}

void MaskwrightFiles::Button_StoreProjectClick() {
  if (bitmapFileName_.isEmpty()) return;
  const QString name = ChooseFile(SaveProjectSetup());
  if (name.isEmpty()) return;
  const std::vector<uint8_t> project =
      EncodeProject(bitmapFileName_.toStdString(), owner_.Session().Regions());
  WriteNamedFile(name.toStdString(),
                 std::string_view(reinterpret_cast<const char*>(project.data()), project.size()),
                 nb::FileErrorTexts::OpenCreate);
}

void MaskwrightFiles::Button_LoadProjectClick() {
  const QString name = ChooseFile(OpenProjectSetup());
  if (name.isEmpty()) return;
  // Everything is read and checked before the open project changes.
  const std::string raw = ReadNamedFile(name.toStdString(), kMaxProjectFileSize);
  ProjectData project =
      DecodeProject(std::span(reinterpret_cast<const uint8_t*>(raw.data()), raw.size()));
  const auto found = ResolvePicturePath(project.PicturePath, name.toStdString());
  if (!found)
    throw std::runtime_error(
        "Die Bilddatei \"" + ReadableName(StoredPathText(project.PicturePath)) +
        "\" des Projekts wurde weder am gespeicherten Ort noch im Ordner der Projektdatei "
        "gefunden. Das Projekt wurde nicht geladen.");
  OpenBitmapFile(QString::fromStdString(*found));
  EditSession& session = owner_.Session();
  session.SetRegions(std::move(project.Regions));
  owner_.SelectRegion(session.Regions().Count() > 0 ? 0 : -1);
  if (owner_.Controls().Button_AddPoint->isEnabled()) owner_.Controls().Button_AddPoint->setFocus();
}

}  // namespace mw
