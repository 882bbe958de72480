#pragma once
// The largest weather reply worth reading: a larger one comes from a broken or hostile server and
// is abandoned by the download and refused by the decoders.

#include <cstddef>

inline constexpr std::size_t replySizeLimit = 16u * 1024u * 1024u;
