// The entry points that the test variant of the control DLL adds to its
// four COM exports: they reach into one control instance (passed as any of
// its interfaces) so that the suites can drive its HID link without a box.
#pragma once

#include <windows.h>
#include <unknwn.h>

extern "C" {
// Hands one input report's data bytes to the control's HID link as a
// report-model box's read thread does; runs on the calling thread.
using QzTestHidReportFn = HRESULT(WINAPI*)(IUnknown* control, const BYTE* data, UINT size);
// Timer1's state.
using QzTestTimer1Fn = HRESULT(WINAPI*)(IUnknown* control, BOOL* enabled, UINT* interval);
using QzTestEnableTimer1Fn = HRESULT(WINAPI*)(IUnknown* control, BOOL enabled);
// Gives the control a feature-report interface whose next get answers the
// frame (at most 64 bytes) once; later gets fail. `gets` (may be null)
// counts the gets made on it, and stays valid until the next call.
using QzTestFeatureReportFn = HRESULT(WINAPI*)(IUnknown* control, const BYTE* frame, UINT size,
                                               LONG* gets);
// The long answer assembled so far (at most `capacity` bytes copied) and
// whether it is complete.
// Whether the control has a HID controller, and how many scans it ran.
using QzTestHidControllerFn = HRESULT(WINAPI*)(IUnknown* control, BOOL* present, LONG* scans);
using QzTestLongAnswerFn = HRESULT(WINAPI*)(IUnknown* control, BYTE* out, UINT capacity, UINT* size,
                                            BOOL* complete);
// The nth window (1: the next one) of the class (of any class when null)
// that the DLL makes from now on is not made, with lastError as the last
// error; nth 0 disarms. `pending` (may be null) tells whether the failure
// armed before this call was still to come.
using QzTestFailWindowFn = HRESULT(WINAPI*)(LPCWSTR className, UINT nth, DWORD lastError,
                                            BOOL* pending);
}
