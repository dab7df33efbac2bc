#pragma once
// varnik-cli split: a collection cut up to --jobs documents at once, its lines in list order.

#include <iosfwd>

#include "batch/word_engine.h"
#include "cli/console.h"
#include "cli/options.h"
#include "settings/settings.h"

namespace cli {

// Cuts every document of options.paths with the run's settings; prints one line per document and
// returns the exit status.
int Split(const Options& options, const settings::Settings& settings, std::ostream& out,
          Console& console, const batch::WordEngineFactory& engines);

}  // namespace cli
