// Filled in by the work on instrument communication.
