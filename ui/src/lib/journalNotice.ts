// A journal the host cannot keep (missing, unreadable, read-only) changes nothing else: the user
// is told once for the life of the page, not on every card that asks.
let told = false;

export function journalProblemOnce(problem: string | null, tell: (message: string) => void): void {
  if (problem === null || told) return;
  told = true;
  tell(`The history of changes cannot be kept (${problem}); changes still work`);
}

// The History page says it in its own words; the toast is then not needed.
export function journalProblemShown(): void {
  told = true;
}
