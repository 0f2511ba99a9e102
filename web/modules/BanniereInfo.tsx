// The screen's one message line: each new message replaces the previous one.
export function BanniereInfo({ message, fermer }: { message: string; fermer: () => void }) {
  if (message === '') return null;
  return (
    <div className="talmor-card talmor-alert-info" role="status">
      <span>{message}</span>
      <button type="button" className="talmor-btn talmor-btn-compact" aria-label="Fermer le message" onClick={fermer}>
        Fermer
      </button>
    </div>
  );
}
