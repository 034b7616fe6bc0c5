/*
 * Builds the exception's message from the string table text for the id, and keeps the id for
 * callers.
 */
#include "foundation/play/text_id_error.h"

#include "foundation/texts.h"

namespace nb {

TextIdError::TextIdError(TextId id) : std::runtime_error(LoadStr(id)), id_(id) {}

}  // namespace nb
