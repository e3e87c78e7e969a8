// The services that every stage of the check works through.
#ifndef VELDOR_CHECK_SERVICES_H_
#define VELDOR_CHECK_SERVICES_H_

#include "platform/clock.h"
#include "platform/pause.h"
#include "textio/console.h"
#include "textio/diagnostics.h"
#include "textio/text_stream.h"

namespace check {

struct Services {
  textio::TextIo& io;
  textio::Console& console;
  platform::Clock& clock;
  platform::Pause& pause;
  textio::Diagnostics& diagnostics;
};

}  // namespace check

#endif  // VELDOR_CHECK_SERVICES_H_
