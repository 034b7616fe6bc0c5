// Reading and writing whole files with the German errors of file_errors.h. Every file either
// program writes goes through ReplaceFile: a temporary file in the target's folder, each write,
// the size and the sync checked, then renamed over the target, so a failure or a crash leaves
// the old file byte for byte. Where the folder refuses the temporary file, the old bytes are
// kept in the folder of write records until the new ones are synced, and the next start puts
// back what a kill cut off. Its system calls are those of file_write_calls.h.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nb {

// Which texts a failure raises: the open and create messages with the file's name and the
// system's reason, or the short input/output errors of the text-file routines.
enum class FileErrorTexts { OpenCreate, InOut };

// ---- Reading ---------------------------------------------------------------------------------

// What a read does with a file longer than its limit.
enum class OverLimit { Refuse, StopThere };

// Reads a regular file, at most limit bytes; a FIFO or device is refused (EINVAL) instead of
// waited for, a longer file refused (EFBIG) or read up to the limit. Returns 0 or the errno of
// the failure; info, when given, receives the opened file's status.
int ReadFileBytes(const std::string& path, size_t limit, OverLimit over, std::string& out,
                  struct stat* info = nullptr);

// Reads all of a regular file of at most maxBytes. Throws FileError.
std::string ReadWholeFile(const std::string& path, size_t maxBytes, FileErrorTexts texts);

// True when Path names an existing regular file (a symbolic link to one counts).
bool IsRegularFile(const std::string& path);

// ---- Writing ---------------------------------------------------------------------------------

// Takes the next bytes of the file; false once a write has failed, and every later call too.
using ChunkSink = std::function<bool(const void* data, size_t size)>;
// Hands the whole file to the sink in order; it may stop early when the sink says false.
using ChunkSource = std::function<void(const ChunkSink& sink)>;

struct ReplaceOptions {
  // Temporary files of this target that a writer left when it died are removed first. Only
  // for a caller that holds the file's exclusive lock: another writer's file would go too.
  bool RemoveStaleTemporaries = false;
  // Runs after the new file is written and synced and before it replaces the old one.
  void (*BeforeReplace)(const std::string& tempPath) = nullptr;
};

// Replaces the file at path (through its links) with what source hands over. A new file gets
// the permissions the umask leaves, a replaced one keeps its own. A file with more than one
// hard link is replaced like any other, so its name gets the new bytes and its other names
// keep the old ones. Returns 0, or the errno of the step that failed; the old file is then
// untouched and no temporary file is left. An exception of source is passed on, likewise
// leaving the old file.
//
// A file the user may read and write in a folder that refuses the temporary file is written
// in place: the new bytes, a copy of the old ones and a note naming the file go to the folder
// of write records first, synced, and the note goes once the new bytes are synced. A failed
// step puts the old bytes back. Where the old bytes cannot be kept (the file cannot be read,
// no write records folder) the file is not touched and the folder's refusal is returned.
// BeforeReplace is not called then.
int ReplaceFile(const std::string& path, const ChunkSource& source,
                const ReplaceOptions& options = {});

// The folder of write records: the program's own folder beside the settings file it uses,
// which holds them for every program that shares the file. Set at start, before any write.
void KeepWriteRecordsBeside(const std::string& settingsFile);
// Sets the folder itself; empty: no folder, so no file is written in place.
void SetWriteRecordFolder(std::string folder);
const std::string& WriteRecordFolder();

// What a start did about a write in place that a kill or a crash cut off.
struct WriteRecovery {
  bool Restored;        // the old bytes are back; false: they could not be put back
  std::string Message;  // in German, for the player
};

// Puts the old bytes back into every file a cut-off write left neither old nor new, and
// clears the records of the writes that ended whole. A record stays only where the old bytes
// could not be put back (it is named in the message, and tried again at the next start).
// While another program writes in place nothing is done: its records are in use.
std::vector<WriteRecovery> RecoverInterruptedWrites();

// ReplaceFile, throwing FileError with the German text of the failure.
void WriteWholeFile(const std::string& path, std::string_view data, FileErrorTexts texts);
void WriteWholeFile(const std::string& path, const ChunkSource& source, FileErrorTexts texts);

// The path with its symbolic links resolved (also a dangling last one), so a replacement
// writes through the link instead of replacing it.
std::string ResolveLinks(const std::string& path);

std::string DirOf(const std::string& path);

}  // namespace nb
