// The XDG base-directory variables hold absolute paths only; a relative one
// is invalid and is to be ignored. GLib, and every library that reads them
// itself, would take such a value as it is and write below the working
// folder, where neither the app nor its guard of its own folders looks.
#pragma once

namespace tavlora::host {

// Removes what is relative from the XDG variables (a single path, or the
// entries of a list), so that everyone falls back to the defaults under
// HOME. Changes the environment: call at the start of the process, before
// any thread starts and before anything reads them.
void ignore_relative_xdg_paths();

}  // namespace tavlora::host
