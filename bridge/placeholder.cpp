// Keeps zorv_bridge non-empty until the front end has sources of its own.
