#include "check/settings.h"

#include <cstring>

#include "check/settings_reader.h"
#include "check/texts.h"

namespace check {

Result read_settings(Services& services, const char* path, Settings& settings) {
  textio::TextStream* file = services.io.open_for_reading(path);
  if (file == nullptr) return fail(services, {kOpenFailed, texts::kSettingsOpenFailed, false, path, nullptr});
  SettingsRead read;
  const Result got = read_to_end_marker(services, path, file, read);
  if (got < 0) return got;
  platform::FileFacts facts;
  const bool owner_known = textio::file_facts(file, path, facts) == 0 && facts.owners_known;
  textio::close_stream(file);
  settings = read.settings;
  settings.owner_known = owner_known;
  settings.owner = owner_known ? facts.owner : 0;
  return kOk;
}

}  // namespace check
