// Keeps the game library non-empty while Classes/ has no sources.
