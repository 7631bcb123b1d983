#pragma once
// Live reload for content authors: the running scene is made again from disk through its row's
// factory with the same configuration name, after the caches let go of what they hold for
// pictures, sprite sheets and armature exports (configuration plists and particle files are
// read from disk each time they are used). A configuration that no longer reads gives its log
// line and the old scene stays. F5 in the window, `reload` in a script.

namespace devtools {

// True when a new scene replaces the running one (at the start of the next frame).
bool reloadRunningScene();

}  // namespace devtools
