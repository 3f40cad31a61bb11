#pragma once
// How a manifest path becomes a download address (update/manifest.h FileUrl).
namespace brv::clients {

// Plain: "\" becomes "/", then " " becomes "%20". HashEscaping: as plain,
// then "#" becomes "%23". Runtime: first "runtime\" becomes "runtime\x64\"
// (64-bit) or "runtime\x86\", then as plain.
enum class UrlVariant { Plain, HashEscaping, Runtime };

}  // namespace brv::clients
