#pragma once
// Resource ids of zelt_vcs.ax.

// Never shown: created hidden as the window of the Direct3D probes.
#define IDD_PROBE_WINDOW 101
