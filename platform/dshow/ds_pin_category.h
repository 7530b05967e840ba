#pragma once
// The pin-category property (AMPROPSETID_Pin / AMPROPERTY_PIN_CATEGORY) that an output pin
// answers through IKsPropertySet, read-only: a pin's Get and QuerySupported forward here with
// the category it belongs to.

#include <windows.h>
#include <dshow.h>

// IKsPropertySet::Get for a pin of CATEGORY: the GUID into DATA (SIZE bytes) and its size into
// RETURNED. Without DATA only the size is told; without both, E_POINTER.
HRESULT GetPinCategoryProperty(REFGUID set, DWORD id, void* data, DWORD size, DWORD* returned,
                               REFGUID category);
// IKsPropertySet::QuerySupported for the same property: it can be read, never written.
HRESULT QueryPinCategorySupport(REFGUID set, DWORD id, DWORD* support);
