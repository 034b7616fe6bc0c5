// The own-puzzle editor as the samples dialog runs it: the editor dialog over the dialog's
// list, with the main window's engine, settings and pictures.
#pragma once

#include "collection/samples/samples_dlg.h"

namespace nb {

class Engine;
class NbRegistry;
class ResourceModule;

OwnPuzzleEditorFactory MakeUserDefEditorFactory(const bool& globalShowHint,
                                                const QPixmap& bkgndImage, Engine& engine,
                                                NbRegistry& registry,
                                                const ResourceModule& program);

}  // namespace nb
