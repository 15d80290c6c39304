// The entry points that the simulated-box variant of the control DLL adds to
// its four COM exports. The variant's controls run on simulated platform
// pieces: a HID controller whose boxes are simulated, a disk platform and
// request files in memory (where a simulated storage box lives), and the
// simulated terminal of the company a bench names behind whichever box is
// plugged in (tests/sim/terminals/terminal_table.h). Boxes and terminal work
// in real time on a thread of their own, so the control's waits, pumps and
// read-thread hand-offs run as with real hardware.
#pragma once

#include <windows.h>

extern "C" {

// What is plugged in while a bench runs.
enum QzSimBox : int {
  QzSimNoBox = 0,
  QzSimFeatureBox = 1,  // HID, feature-report model
  QzSimReportBox = 2,   // HID, input/output-report model
  QzSimStorageBox = 3,  // removable FAT volume E: with its request file
  // QzSimReportBox comes with a storage box as well: messages to a report box
  // take the storage path, its answers come back as input reports.
};

struct QzSimSetup {
  int box;               // a QzSimBox
  int company;           // the company number whose terminal is behind the box
  int terminal_model;    // that terminal's model (Sadad: the POS type, 1 or 2)
  int terminal_fault;    // one of that terminal's faults (Sadad: a qz::sim::SadadFault);
                         // 0: it answers as it should
  UINT answer_delay_ms;  // how long the terminal takes over an answer
};

// Starts a bench: the box and terminal that the controls made from now on
// find. Fails (E_UNEXPECTED) while another bench runs, and (E_INVALIDARG)
// for a box whose company has no simulated terminal.
using QzSimBeginFn = HRESULT(WINAPI*)(const QzSimSetup* setup);
// Ends the bench. Every control made during it must have been released.
using QzSimEndFn = HRESULT(WINAPI*)();
// What the terminal has seen, as it read it: how many requests it read, how
// many of them were purchases, and the amount of the last purchase (digits,
// padding removed; at most `capacity` - 1 characters, terminated).
using QzSimTerminalSeenFn = HRESULT(WINAPI*)(UINT* requests, UINT* purchases, char* amount,
                                             UINT capacity);
// One box of a bench of boxes without a terminal (QzSimBeginBoxes): its
// kind, and what it answers about itself. Null texts leave the box's own.
struct QzSimBoxSpec {
  int box;                  // a QzSimBox; a report box comes alone here
  const wchar_t* product;   // HID boxes: the product string
  const char* information;  // the information answer, as the box sends it
  UINT information_size;
  const char* serial_number;  // the serial-number answer (bytes of a HID
  UINT serial_number_size;    // frame's payload, or a storage box's text)
};
// Starts a bench of `count` boxes: HID boxes are plugged in the order given,
// storage boxes become volumes E:, F:, ... in the order given. Fails
// (E_UNEXPECTED) while another bench runs.
using QzSimBeginBoxesFn = HRESULT(WINAPI*)(const QzSimBoxSpec* boxes, UINT count);

// What box `index` of QzSimBeginBoxes has read, as it decodes it: frames or
// request-file frames by command.
struct QzSimBoxSeen {
  UINT greetings;
  UINT information_queries;
  UINT serial_number_queries;
  UINT other;       // any other command or function
  UINT unreadable;  // frames it could not read
};
using QzSimSeenByBoxFn = HRESULT(WINAPI*)(UINT index, QzSimBoxSeen* seen);

// From now on the bench's terminal leaves every purchase unanswered (it
// still reads them, and answers its handshakes). Fails (E_UNEXPECTED) with
// no bench.
using QzSimLeavePurchasesUnansweredFn = HRESULT(WINAPI*)();

// Milliseconds since the last answer frame reached the control's side (a
// feature report handed out to a get, an input report handed to the read
// handler, a reply written into the storage volume); S_FALSE and -1 before
// any.
using QzSimLastAnswerFrameAgeFn = HRESULT(WINAPI*)(double* ms);
}
