#pragma once

namespace TSTestSupport {

// Called at the end of a test main: Mesa's exit handler unloads the GL
// driver before LeakSanitizer looks, and the blocks its globals still hold
// would then look lost. Kept loaded, its globals reach them. Does nothing
// outside the sanitizer build.
void keepGLDriversLoaded();

} // namespace TSTestSupport
