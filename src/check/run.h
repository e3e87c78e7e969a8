// One run of the check: its state, and the services every stage works
// through.
#ifndef VELDOR_CHECK_RUN_H_
#define VELDOR_CHECK_RUN_H_

#include "check/run_state.h"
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
};

struct Run {
  explicit Run(Services& services)
      : state{}, io(services.io), console(services.console), clock(services.clock), pause(services.pause),
        diagnostics(services.io.files()) {}
  RunState state;
  textio::TextIo& io;
  textio::Console& console;
  platform::Clock& clock;
  platform::Pause& pause;
  textio::Diagnostics diagnostics;
};

}  // namespace check

#endif  // VELDOR_CHECK_RUN_H_
