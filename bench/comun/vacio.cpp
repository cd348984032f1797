// Keeps the shared bench library non-empty before any generator exists.
