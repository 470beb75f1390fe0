#pragma once
// The face of libqirvo_screencast.so, the library that reads a desktop's screen-cast stream
// over PipeWire (screencast_plugin.cpp). The program loads it only when the magnifier first
// needs the live screen in a Wayland session, so a run that never opens the magnifier never
// maps PipeWire. Plain C types only: neither side sees the other's headers.
#include <cstdint>

extern "C" {

struct QirvoCast;

enum QirvoCastState : int {
  kQirvoCastStarting = 0,   // connected, no frame yet
  kQirvoCastStreaming = 1,  // frames arrive
  kQirvoCastEnded = 2,      // the desktop ended the stream, or PipeWire failed
};

struct QirvoCastApi {
  // kQirvoCastApiVersion of the library's build; a program refuses any other.
  std::uint32_t version;
  // Streams node `node` of the PipeWire remote `fd` (the portal's OpenPipeWireRemote), and
  // takes the descriptor over; null when PipeWire cannot even start.
  QirvoCast* (*open)(int fd, std::uint32_t node);
  QirvoCastState (*state)(QirvoCast* cast);
  // The w x h pixels of the latest frame whose top-left is (x, y), in the stream's pixels,
  // as 0xFFRRGGBB words, row after row; what lies beyond the frame reads black. 0 (and
  // `out` untouched) before the first frame.
  int (*read)(QirvoCast* cast, int x, int y, int w, int h, std::uint32_t* out);
  // The pointer's place on the stream in its pixels, as the desktop last told it; 0 while
  // it has told none. A pointer that left the stream (or was hidden) stays where it was
  // last seen.
  int (*pointer)(QirvoCast* cast, int* x, int* y);
  // Ends the stream and frees everything; the cast is gone afterwards.
  void (*close)(QirvoCast* cast);
};

// The one exported function: the library's table.
using QirvoCastEntry = const QirvoCastApi* (*)();
}

inline constexpr std::uint32_t kQirvoCastApiVersion = 1;
inline constexpr const char* kQirvoCastEntryName = "qirvoCastApi";
