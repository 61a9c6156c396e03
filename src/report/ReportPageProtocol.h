// The lines the program and its report page process exchange: one JSON object a line, commands
// on the process's standard input, events on its standard output. The process ends when its input
// closes, so it never outlives the program.
#pragma once

namespace reportpage {

// Commands: {"do": <command>, ...}.
inline constexpr char kDo[] = "do";
// Loads the page: "request", "file", "port", "key" (the service's key of the run, which only the
// page's requests to the service present).
inline constexpr char kLoad[] = "load";
// Shows nothing: "request".
inline constexpr char kClear[] = "clear";
// Runs a script on the page: "question", "script"; answered by kAnswer.
inline constexpr char kRun[] = "run";
// A picture of the page's window: "question"; answered by kPicture.
inline constexpr char kTakePicture[] = "picture";
// The size of the page's window where the program cannot hold it: "width", "height".
inline constexpr char kSize[] = "size";

// Events: {"event": <event>, ...}.
inline constexpr char kEvent[] = "event";
// The page's native window, once it is shown: "window" (the id as a decimal text).
inline constexpr char kWindow[] = "window";
// A load or clear has finished: "request" (of the command), "ok".
inline constexpr char kLoaded[] = "loaded";
// A script's value: "question", "value".
inline constexpr char kAnswer[] = "answer";
// The window's picture: "question", "png" (Base64).
inline constexpr char kPicture[] = "picture";

}
