// A periodic timer object: Start calls the object's OnTimer (or a given callback) every so many
// milliseconds on the timer's thread until Stop.
#pragma once
#include <cstdint>
#include <mutex>

#include "platform/Timer.h"

class CMMTimer {
 public:
  // A callback in place of OnTimer: the event's id and the user value given to Start.
  using Callback = void (*)(uint32_t timerId, uintptr_t user);

  CMMTimer();  // reads the timer's capabilities
  virtual ~CMMTimer();  // Stop
  CMMTimer(const CMMTimer&) = delete;
  CMMTimer& operator=(const CMMTimer&) = delete;

  // Does nothing here; runs on the timer's thread.
  virtual void OnTimer() {}

  // Stops a running timer, then starts one calling `callback` (user value `user`), or OnTimer
  // when none is given, every `periodMs` ms. False when no timer event starts. The timer's own
  // calls may stop and start it again.
  bool Start(uint32_t periodMs, Callback callback = nullptr, uintptr_t user = 0);
  // Ends the timer event. From another thread, once this returns no call runs any more, also
  // when the running call had started the timer again; from the timer's thread no call follows.
  void Stop();
  // The running timer event, 0 when stopped.
  uint32_t TimerId() const;

  plat::TimerCaps caps;

 private:
  static void TimerProc(uint32_t timerId, uintptr_t self);

  // Held only to read or set the id, never while a call runs or a kill waits for one.
  mutable std::mutex mutex_;
  uint32_t timerId_ = 0;
};
