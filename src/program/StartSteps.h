#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace velomar {

// The program starts in short steps, each in a turn of the event loop of its own, so
// that the main thread is never held long: between two steps the loop handles input
// and the timers already due.

// Runs `step` in a later turn of the event loop, after the timers due now. A timer of no
// interval rather than a posted call: posted calls run in the same turn as the paints
// that are pending. Dropped unrun when `context` goes first.
void inNextTurn(QObject& context, std::function<void()> step);

// Runs `step` in the turn after the one that draws the shown `window` for the first
// time; or, should the window not be exposed soon (a window manager may keep it off
// screen), a moment later all the same. Dropped unrun when `window` goes first.
void afterFirstDrawn(QWidget& window, std::function<void()> step);

}  // namespace velomar
