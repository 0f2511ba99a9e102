import { useRef, type ChangeEvent, type KeyboardEvent, type ReactNode } from 'react';

interface Proprietes {
  accept: string;
  onChange: (evenement: ChangeEvent<HTMLInputElement>) => void;
  children: ReactNode;
  testId?: string;
  /** The test id of the button-styled label itself. */
  testIdBouton?: string;
}

/** A button-styled label around a hidden file input, reachable by keyboard (Enter or Space opens the picker). */
export function BoutonFichier({ accept, onChange, children, testId, testIdBouton }: Proprietes) {
  const champ = useRef<HTMLInputElement>(null);
  const clavier = (e: KeyboardEvent) => {
    if (e.key !== 'Enter' && e.key !== ' ') return;
    e.preventDefault();
    champ.current?.click();
  };
  return (
    <label className="talmor-btn" role="button" tabIndex={0} data-testid={testIdBouton} onKeyDown={clavier} style={{ cursor: 'pointer' }}>
      {children}
      <input ref={champ} type="file" accept={accept} hidden data-testid={testId} onChange={onChange} />
    </label>
  );
}
