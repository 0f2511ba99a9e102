// The six-digit PIN as the wizard and the lock screen take it in.

export const LONGUEUR_PIN = 6;

/** What a PIN field keeps of a typed or pasted text: its digits, at most six. */
export function filtrerPin(texte: string): string {
  return texte.replace(/\D/g, '').slice(0, LONGUEUR_PIN);
}

export function estPinComplet(pin: string): boolean {
  return /^\d{6}$/.test(pin);
}
