#pragma once
// The reactive library: disposables and lifetime binding, observables and subjects, reactive
// properties, frame streams and timers, the message bus, and adapters from other event sources.

#include "engine/rx/disposable.h"
#include "engine/rx/frame_streams.h"
#include "engine/rx/from_event.h"
#include "engine/rx/message_broker.h"
#include "engine/rx/observable.h"
#include "engine/rx/reactive_property.h"
