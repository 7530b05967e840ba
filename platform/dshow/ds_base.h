#pragma once
// Our DirectShow filter framework: include this one header.
//
//   ds_lock.h               CCritSec, CAutoLock, CAMEvent; the lock order
//   ds_media_type.h         CMediaType and the AM_MEDIA_TYPE helpers
//   ds_unknown.h            CUnknown (reference counting, aggregation), DECLARE_IUNKNOWN
//   ds_factory.h            CFactoryTemplate, class factory, Dll* export helpers
//   ds_registration.h       CLSID keys and filter-mapper registration
//   ds_filter.h             CBaseFilter
//   ds_pin.h                CBasePin
//   ds_output_pin.h         CBaseOutputPin (allocator negotiation, delivery)
//   ds_input_pin.h          CBaseInputPin, CRenderedInputPin
//   ds_enum.h               CEnumPins, CEnumMediaTypes
//   ds_pos_pass_thru.h      CPosPassThru
//   ds_pin_category.h       the pin-category property of IKsPropertySet
//   ds_thread.h             CAMThread
//   ds_dynamic_output_pin.h CDynamicOutputPin (IPinFlowControl, DynamicReconnect)
//   ds_dynamic_source.h     CDynamicSource, CDynamicSourceStream (the streaming thread)
//
// A filter module lists its classes in a CFactoryTemplate table and forwards its exports:
//   DllMain -> DsDllEntry, DllGetClassObject -> DsGetClassObject, DllCanUnloadNow ->
//   DsCanUnloadNow, DllRegisterServer/DllUnregisterServer -> DsRegisterAllServers (or its
//   own routine built from DsRegisterServer, DsUnregisterServer and DsRegisterFilter);
//   DS_DEFINE_MODULE_EXPORTS (ds_module_exports.h) writes all five for the common case.
// A source derives from CDynamicSource and constructs its pins (CDynamicSourceStream
// subclasses: GetMediaType, CheckMediaType, DecideBufferSize, FillBuffer; a source that
// paces itself also PlanNextSample and WaitUntilDue) under the state lock; each pin adds
// itself to the filter and is deleted by it. A renderer derives from CBaseFilter
// (GetPinCount, GetPin) with a CRenderedInputPin, and answers IMediaSeeking through a
// CPosPassThru so that the graph counts it among its renderers. COM pointers that the
// framework keeps or passes on are owned by ComPtr (ds_unknown.h): Adopt takes over a
// reference someone handed over, HandOut hands a new object out.

#include "ds_dynamic_output_pin.h"
#include "ds_dynamic_source.h"
#include "ds_enum.h"
#include "ds_factory.h"
#include "ds_filter.h"
#include "ds_input_pin.h"
#include "ds_lock.h"
#include "ds_media_type.h"
#include "ds_output_pin.h"
#include "ds_pin.h"
#include "ds_pin_category.h"
#include "ds_pos_pass_thru.h"
#include "ds_registration.h"
#include "ds_thread.h"
#include "ds_unknown.h"
