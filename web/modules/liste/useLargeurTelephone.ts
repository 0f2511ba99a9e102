// The phone layout of the module list: a window narrower than 640 pixels.
import { useEffect, useState } from 'react';

export const LARGEUR_TELEPHONE_MAX = 640;

function estEtroite(): boolean {
  return typeof window !== 'undefined' && window.innerWidth < LARGEUR_TELEPHONE_MAX;
}

export function useLargeurTelephone(): boolean {
  const [telephone, setTelephone] = useState(estEtroite);
  useEffect(() => {
    const suivre = () => setTelephone(estEtroite());
    window.addEventListener('resize', suivre);
    return () => window.removeEventListener('resize', suivre);
  }, []);
  return telephone;
}
