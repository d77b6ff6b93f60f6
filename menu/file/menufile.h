// Menu files (.MEN): 182-byte records, a header and up to 25 entries, read and written whole.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/colours.h"
#include "menu/file/layer.h"

namespace zk::menufile {

inline constexpr size_t kRecordSize = 182;
inline constexpr int kMaxEntries = 25;
inline constexpr int kMaxPath = 79;

// One raw record; every byte after a field's length byte is carried along unchanged, so
// fields are read and written through the accessors below, never by a struct copy.
using Record = std::array<uint8_t, kRecordSize>;

// Text fields: offset of the length byte and the largest length.
struct Field {
  uint16_t offset;
  uint8_t max;
};
inline constexpr Field kTitle{0, 40};  // header and entry
inline constexpr Field kCommand{41, 40};
inline constexpr Field kParameters{82, 40};
inline constexpr Field kDirectory{123, 40};
inline constexpr Field kPassword{164, 8};  // stored scrambled: use ReadPassword/StorePassword
inline constexpr Field kLogName{173, 8};
inline constexpr uint16_t kColoursOffset = 41, kColumnOffset = 61, kRowOffset = 63;

std::string GetText(const Record& r, Field f);
// The length byte and the text; the rest of the area stays as it was.
void SetText(Record& r, Field f, const std::string& text);

ColourSet HeaderColours(const Record& header);
void SetHeaderColours(Record& header, const ColourSet& set);
int16_t HeaderColumn(const Record& header);
int16_t HeaderRow(const Record& header);
void SetHeaderPosition(Record& header, int16_t column, int16_t row);

// --- Passwords ---------------------------------------------------------------------
// A lock against casual use, not encryption. The table is what every build that reads the
// same menu files must share; a setting may replace it (SetScrambleKeys).
using ScrambleKeys = std::array<uint16_t, 8>;
extern const ScrambleKeys kDefaultScrambleKeys;
void SetScrambleKeys(const ScrambleKeys& keys);
const ScrambleKeys& CurrentScrambleKeys();
// "ZKMKEYS" holds eight numbers separated by commas; anything else keeps the default.
bool ScrambleKeysFromText(const std::string& text, ScrambleKeys& out);
uint8_t ScrambleByte(uint8_t plain, int position);  // position 0..7
uint8_t UnscrambleByte(uint8_t stored, int position);
std::string ReadPassword(const Record& entry);  // plain text, at most 8 characters
// Stores the scrambled text; the bytes beyond its length are zero.
void StorePassword(Record& entry, const std::string& plain);
inline bool HasPassword(const Record& entry) { return entry[kPassword.offset] != 0; }

// --- Commands ----------------------------------------------------------------------
enum class CommandKind { Empty, Submenu, DosCommands, Program };
CommandKind KindOf(const std::string& command);
// The rest after "MENU ", upper case.
std::string SubmenuName(const std::string& command);
// The pieces after "*", split at each "+"; empty pieces are empty lines.
std::vector<std::string> DosCommandLines(const std::string& command);

// The first pair of "%" in a parameters field: the prompt between them.
struct Prompt {
  bool present = false;
  std::string before, text, after;  // text runs to the end when the second "%" is missing
};
Prompt FindPrompt(const std::string& parameters);
// The parameter text: the field with its first prompt (signs included) replaced by answer.
std::string ApplyPrompt(const std::string& parameters, const std::string& answer);

// --- Names -------------------------------------------------------------------------
// The root menu's name: ZKM's value, or "ZKM".
std::string RootMenuName();
// A menu name to the menu file's full path: a bare name lies in workDir (with its "\"),
// a name with ":" or "\" is brought into full form; the last name's extension becomes MEN.
std::string MenuPath(const std::string& name, const std::string& workDir);

// --- Whole files -------------------------------------------------------------------
// Screen placement of the menu window, from the header and the depth.
int16_t WindowColumn(const Record& header, int depth);
int16_t WindowRow(const Record& header, int depth, int screenRows);
// How many entries fit below a window at row (top row + k < rows - 4, at most 25).
int RoomFor(int row, int screenRows);

struct MenuData {
  std::array<Record, kMaxEntries + 2> records{};  // header, entries 1..25, the zero record
  int entries = 0;                                // entry records held (all of the file, up to 25)
  bool opened = false;                            // the file existed and could be read
  int readError = 0;                              // DOS code of a failed read after opening, else 0
  std::string tail;  // bytes past the 25th entry or a cut last record: kept, never lost
};

// Reads every record of the file; a missing file is an empty menu. The header's colours
// become the menu's: an all-zero set (never meant as black on black) is the default set.
MenuData ReadMenu(const std::string& path);
ColourSet MenuColours(const Record& header);

// The file's new bytes: for i in 0..entries+1, the new record when i is insertAt, then
// record i unless i is skip, when i is 0 or its title is not empty (the new record too);
// the tail follows.
// -1 for none. Replacing an entry in place gives its index as both skip and insertAt.
std::string EncodeMenu(const MenuData& menu, int skip, int insertAt, const Record* added);
// EncodeMenu written through the safe replace: 0, or the DOS code of the failure (the
// old file is then whole).
int WriteMenu(const std::string& path, const MenuData& menu, int skip, int insertAt,
              const Record* added);

// The shared safe replace, refusing devices: a full disk, an interrupt or a read-only file
// leaves the old content whole; a file already holding the bytes is left alone (most
// choices write the same run batch and stack files again). 0 or the DOS code.
int ReplaceFile(const std::string& path, const std::string& bytes);

}  // namespace zk::menufile
