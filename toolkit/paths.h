// The toolkit's path helpers: the current drive and path, path texts, display names, the DOS
// version, and the lists of files and subdirectories that the file picker shows.
#pragma once
#include <string>
#include <vector>

#include "console/console.h"

// The current drive as letter and colon ("C:").
std::string CurrentDrive(Console& c);
// The current drive, "\", the current directory and, below the root, a closing "\"
// ("C:\" at the root, "C:\DOS\" in C:\DOS).
std::string CurrentPath(Console& c);
// CurrentPath followed by the name.
std::string FullPath(Console& c, const std::string& name);
// -1 when a normal or archive file matches the name (wild cards allowed), else 0.
int FileExists(Console& c, const std::string& name);
// "C:\DOS\UTIL\SORT.EXE" gives dir "C:\DOS\UTIL\", name "SORT", ext ".EXE"; a drive letter
// without a backslash stays in the name ("C:SORT.EXE" gives dir "", name "C:SORT").
void SplitPath(const std::string& path, std::string& dir, std::string& name, std::string& ext);
// The 12-character list form of a file name: the name part padded to 8, ".", the extension
// padded to 3 ("COMMAND.COM" gives "COMMAND .COM", "README" gives "README  .   "); longer parts
// are kept whole. The directory in front of the last "\" of a path is kept as it stands.
std::string DisplayName(const std::string& name);
// The DOS version from INT 21h function 30h: "3.30", "5.0", "6.22".
std::string DosVersion(Console& c);
// Entries 1 .. count (element 0 is not used; the vector grows as needed) get the display names
// of the normal and archive files matching the mask, in the order DOS returns them. 1 when at
// least one file matched, else 0.
int ListFiles(Console& c, const std::string& mask, int& count, std::vector<std::string>& entries);
// Entries 1 .. count get the plain subdirectories (attribute exactly 10h) of the current
// directory as "NAME\", ".." as "..\". 1 when the search found any entry at all, files included.
int ListSubdirs(Console& c, int& count, std::vector<std::string>& entries);

// The name a DOS search left in a DTA text: the characters from offset 30 up to the first NUL
// (at most 12).
std::string DtaName(const std::string& dta);
// The attribute byte of a DTA text (offset 21).
int DtaAttribute(const std::string& dta);
