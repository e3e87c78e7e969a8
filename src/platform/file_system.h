// The disk, standard output and standard error as the DOS file services
// see them: numbered handles that are read, written, positioned and
// closed.  The text streams and the diagnostics are the only users;
// everything above them sees text, not handles.
//
// One error convention: a call that fails returns -1 (a short count for
// read and write), and last_failure() and failure_text() then say why,
// until the next call that fails.
#ifndef VELDOR_PLATFORM_FILE_SYSTEM_H_
#define VELDOR_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>

#include "platform/clock.h"

namespace platform {

enum class Access { read_only, read_write };
enum class Origin { start, current };

// Why the last call that failed did, as far as a caller acts on it.
enum class Failure {
  none,
  missing,      // the file, or a folder on its path, does not exist
  not_regular,  // a folder, device, FIFO or socket: only files are opened
  locked,       // another process holds the file's lock
  other,        // anything else: failure_text() says what
};

// What the system tells of an open file: when it last changed, and who
// could have written it.
struct FileFacts {
  std::int64_t size = 0;
  Date modified{};            // the local date of its last change
  bool owners_known = false;  // false where the system keeps no owners
  unsigned long owner = 0;
  bool others_may_write = false;
  bool via_link = false;  // the path named a symbolic link to it
  unsigned long link_owner = 0;
  // Where its group may write it: what the system's lists of users and
  // groups tell of that group beside the owner.
  bool group_may_write = false;
  bool group_known = false;       // the lookups of the owner and the group worked
  bool group_owners_primary = false;  // it is the owner's primary group
  bool group_owners_name = false;     // it bears the owner's name
  bool group_other_members = false;   // it lists another user, or is another's primary group
  // An access control list beyond the mode bits: the group's write bit is
  // then that of every user and group the list names.
  bool access_list = false;
};

// Which object a look at a path, or at an open handle, found there, and
// who owns it.
struct FileIdentity {
  enum class Kind : std::uint8_t { none, regular, link, other };
  Kind kind = Kind::none;  // none: nothing there, or the look failed
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  unsigned long owner = 0;
};

// What an open for reading saw at a path, step by step: the path itself
// (not followed where it is a symbolic link) before the open, the object
// that the open reached, and the path again after the open.  Another
// user who may write the folder can swap the object between the steps.
struct OpenedIdentities {
  bool known = false;  // false where the system tells none of them
  FileIdentity before;
  FileIdentity opened;  // kind none where the open reached nothing
  FileIdentity after;
};

// How the text that write_text writes to a handle reaches the person who
// reads it.
enum class TextForm : std::uint8_t {
  utf8,       // converted to UTF-8: each Shift-JIS character arrives as itself
  shift_jis,  // the Shift-JIS bytes, where the locale names Shift-JIS
  bytes,      // the Shift-JIS bytes, where something else reads them (a pipe
              // or a file, another locale), perhaps as UTF-8
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing regular file.  Never creates, empties or shortens
  // one, and never waits (a FIFO fails at once).  Returns a handle (>= 0),
  // or -1 when the file does not exist, is no regular file, or cannot be
  // opened with the access asked for (read_write on a read-only file).
  virtual int open_existing(const char* path, Access access) = 0;

  // Opens an existing regular file for reading as open_existing does,
  // and tells in `seen` what stood at the path before and after the open
  // and what the open reached; where the path was a regular file before,
  // the open does not follow a symbolic link put there since.  What the
  // open reached is told also where it is no regular file (then closed,
  // and -1).  By default: open_existing, telling nothing.
  virtual int open_described(const char* path, OpenedIdentities& seen) {
    seen = OpenedIdentities{};
    return open_existing(path, Access::read_only);
  }

  // Opens a regular file for appending, creating it, readable and
  // writable by its owner alone, where it does not exist.  Never follows a
  // symbolic link at the last part of the path, never empties a file, and
  // every write goes to its end.  Returns a handle, or -1.
  virtual int open_for_append(const char* path) = 0;

  // Reads up to `size` bytes.  Returns the count (fewer than asked is fine),
  // 0 at the end of the file, -1 when the read failed.
  virtual long read(int handle, char* buffer, std::size_t size) = 0;

  // Reads up to `size` bytes from byte `offset` on, leaving the handle's
  // place in the file and the last failure as they are, so that a second
  // thread may read the file so while the first reads it by its place.
  // Returns the count, 0 at the end of the file, -1 when the read failed
  // or the system cannot read so (by default).
  virtual long read_at(int handle, std::int64_t offset, char* buffer, std::size_t size) {
    (void)handle;
    (void)offset;
    (void)buffer;
    (void)size;
    return -1;
  }

  // Writes `size` bytes.  Returns the count written; fewer than `size`
  // means the write failed (disk full, device error), -1 that nothing was.
  virtual long write(int handle, const char* bytes, std::size_t size) = 0;

  // Moves the position.  Returns the new position, or -1 on failure.
  virtual std::int64_t seek(int handle, std::int64_t offset, Origin origin) = 0;

  // The file's length in bytes, or -1.
  virtual std::int64_t size(int handle) = 0;

  // Makes sure that the disk has room for bytes [offset, offset + length),
  // and that the file may grow so far.  Where the system can, the file's
  // length stays as it was; elsewhere the file grows to offset + length.
  // Returns 0, or -1 when there is no room (disk full, file size limit).
  virtual int reserve(int handle, std::int64_t offset, std::int64_t length) = 0;

  // Sets the file's length.  Returns 0 or -1.
  virtual int truncate(int handle, std::int64_t length) = 0;

  // Writes what the system holds of the file through to the disk.
  // Returns 0, or -1 when that failed.
  virtual int sync(int handle) = 0;

  // Takes an exclusive advisory lock on the file, held until the handle is
  // closed.  Waits a few seconds at most, never for ever.  Returns 0, or -1
  // (Failure::locked when another process holds it).
  virtual int lock(int handle) = 0;

  // The facts of the file open as `handle`, which was opened by `path`
  // (the link, where the path names one, is looked at by the path).
  // Returns 0, or -1 when the system could not tell.
  virtual int facts(int handle, const char* path, FileFacts& facts) = 0;

  // The same of whatever `path` names, a file that cannot be opened or no
  // regular file too (a folder, a FIFO); of the link itself where it names
  // one that leads nowhere.  Returns 0, or -1 when the system cannot tell
  // (by default: it keeps no owners to tell); leaves the last failure as it
  // was, so that the one that an open met can still be told.
  virtual int path_facts(const char* path, FileFacts& facts) {
    (void)path;
    facts = FileFacts{};
    return -1;
  }

  // Whether the program may open the existing file at `path` for writing,
  // as the system decides for its effective user; never opens it.
  // Returns 0, or -1 (with the last failure) when it may not or the file
  // is missing.
  virtual int may_write(const char* path) = 0;

  // The user the program runs as, where the system keeps owners.
  virtual unsigned long running_user() const = 0;

  // Writes `path` made absolute into `out` (`size` bytes): as it stands
  // when it is absolute, else after the current folder.  Links are not
  // followed.  Returns 0, or -1 when the current folder is unknown or the
  // result does not fit.
  virtual int make_absolute(const char* path, char* out, std::size_t size) = 0;

  // The user's home folder, for a path that begins with "~/"; nullptr
  // where there is none to take (Windows, or HOME unset or empty).
  virtual const char* home_folder() const = 0;

  // The value of the environment variable `name`, nullptr where it is
  // unset; and the running user's home folder as the password database
  // has it, nullptr where there is none.  For finding the folder where a
  // user keeps his settings; a system that keeps none so (Windows) says
  // nothing of either (by default).
  virtual const char* environment(const char* name) const {
    (void)name;
    return nullptr;
  }
  virtual const char* account_home() const { return nullptr; }

  // Releases the handle.  Returns 0, or -1 when the close failed (the
  // handle is released all the same).
  virtual int close(int handle) = 0;

  // Writes `size` bytes of Shift-JIS text for a person to read, converted
  // where the handle's character set asks for it, as the screen's text is
  // (standard error in a UTF-8 locale).  By default as write() does.
  virtual long write_text(int handle, const char* bytes, std::size_t size) { return write(handle, bytes, size); }

  // The form in which write_text's text on `handle` goes out.  By default
  // the bytes.
  virtual TextForm text_form(int handle) {
    (void)handle;
    return TextForm::bytes;
  }

  // The Shift-JIS (code page 932) bytes of the character `point` into
  // out[0, 2): returns their count, 0 where it has none or the system cannot
  // tell (by default).  For UTF-8 text that goes out in Shift-JIS.
  virtual std::size_t shift_jis_of(char32_t point, char* out) {
    (void)point;
    (void)out;
    return 0;
  }

  // True when the handle is a character device, such as the console:
  // such a handle gets no stream buffer.
  virtual bool is_character_device(int handle) = 0;

  // The handles of standard output and standard error, open for writing
  // for the whole run.
  virtual int standard_output() const = 0;
  virtual int standard_error() const = 0;

  // Why the last call that failed did.
  virtual Failure last_failure() const = 0;
  // The same as a sentence of the C library, in the locale's language.
  virtual const char* failure_text() const = 0;
};

}  // namespace platform

#endif  // VELDOR_PLATFORM_FILE_SYSTEM_H_
